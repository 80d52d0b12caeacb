#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/Engine.h"
#include "platform/sdl/SceneRenderer.h"
#include "platform/sdl/SdlSystem.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace eng::sdl {

// Renders a scene with SDL's software renderer into memory: no display or video driver needed.
// Tests read its pixels; tools write its frames as PNG files.
class OffscreenRenderer {
public:
    struct Rgba {
        uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Rgba&) const = default;
    };

    // Throws eng::Error when the surface or the renderer cannot be made.
    explicit OffscreenRenderer(int width = 1080, int height = 1920);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    void Render(Engine& engine);
    // Output pixel; (0, 0) is the top-left corner. Outside the image: all zero.
    Rgba Pixel(int x, int y) const;
    // Writes the last frame as PNG; throws eng::Error naming the file on failure.
    void SavePng(const std::filesystem::path& file) const;

    int Width() const { return _width; }
    int Height() const { return _height; }
    SceneRenderer& Scene() { return *_scene; }

private:
    SdlSystem _system;
    int _width, _height;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SceneRenderer> _scene;
};

}  // namespace eng::sdl
