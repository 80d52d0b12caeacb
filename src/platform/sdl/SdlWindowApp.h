#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "platform/sdl/FrameProfiler.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlSystem.h"
#include "platform/sdl/WindowGeometry.h"

struct SDL_Window;
struct SDL_Renderer;

namespace eng::sdl {

struct WindowOptions {
    int Width = 540, Height = 960;  // window size in screen coordinates, portrait
    std::string Title = "match2";
    bool VSync = true;
    bool Resizable = true;
    // A frame never advances the game by more than this, so a stall does not teleport it.
    float MaxFrameSeconds = 1.0f / 15;
    // `--profile-frames FILE`: per-frame logic and render times as CSV.
    std::filesystem::path ProfileFramesFile;
    int MaxFrames = 0;                    // stop after this many frames; 0: until the window closes
    std::filesystem::path ScreenshotFile; // when set, the last frame is written there as PNG
    // F12 writes the frame to "<ScreenshotFile's stem>-<n>.png" beside it, or without one to
    // "screenshots/match2-<n>.png" in the engine's storage folder (the next free number), and
    // logs the file.
    bool FrameOverlay = false;            // the F3 overlay, shown from the start
    // When set, the window opens where and as big as it was when last closed (and in full screen
    // if it was), and keeps that in this file when it closes or toggles full screen.
    std::filesystem::path GeometryFile;
    // Width and Height were asked for: they win over the remembered size.
    bool SizeGiven = false;
};

// The desktop front end: a resizable, high-density aware portrait window whose output is
// letterboxed to the reference canvas, and the frame loop that feeds it input, steps the
// engine by real time and draws the scene.
class SdlWindowApp {
public:
    explicit SdlWindowApp(WindowOptions options = {});
    ~SdlWindowApp();
    SdlWindowApp(const SdlWindowApp&) = delete;
    SdlWindowApp& operator=(const SdlWindowApp&) = delete;

    // Opens the window and its renderer; throws eng::Error with SDL's message on failure.
    void Open();
    // Runs frames until the window is closed, RequestQuit is called or MaxFrames have run.
    // Returns the number of frames run.
    int Run(Engine& engine);
    void RequestQuit() { _quit = true; }

    // Runs at the start of every frame, before the engine steps (the game's own frame work).
    std::function<void()> CbFrame;

    const WindowOptions& Options() const { return _options; }
    SceneRenderer* Scene() { return _scene.get(); }
    const FrameProfiler& Profiler() const { return _profiler; }
    bool OverlayShown() const { return _overlay; }
    // Pictures taken with F12 so far.
    int Shots() const { return _shots; }
    // F11 and Alt+Enter: between full screen (the desktop's size) and the window it came from.
    void ToggleFullscreen();
    // The window as it will be remembered: its last windowed size and place, and full screen.
    const WindowGeometry& Geometry() const { return _geometry; }

private:
    void SaveScreenshot(const std::filesystem::path& file) const;
    // The file the n-th F12 press writes (its folder made when needed).
    std::filesystem::path NumberedShot(int n, Engine& engine) const;
    WindowGeometry StartGeometry() const;
    // Follows the player moving and resizing the window (not while full screen or maximised).
    void TrackGeometry();
    void SaveGeometry() const;
    WindowOptions _options;
    std::unique_ptr<SdlSystem> _system;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SceneRenderer> _scene;
    FrameProfiler _profiler;
    bool _quit = false;
    bool _overlay = false;
    int _shots = 0;
    WindowGeometry _geometry;
};

}  // namespace eng::sdl
