#pragma once
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/AppOptions.h"
#include "commands/ReplayScript.h"

namespace eng {
class Engine;
class HeadlessRunner;
namespace sdl {
class OffscreenRenderer;
}
}  // namespace eng

namespace m2 {

class HeadlessGame;

// What `match2 screenshot` runs: the whole game headless, drawn by the software renderer.
struct ScreenshotOptions {
    std::filesystem::path Out;
    int Level = 0;                   // 0: what the game shows at start (the map, or level 1)
    double After = 2;                // game seconds between the last action and the picture
    std::string Taps;                // "x,y x,y ...", played once the level takes taps
    std::string Place;               // "piece@x,y ...": pieces put on the board before the taps
    std::string Mode;                // empty: the settings file's
    std::string Locale;              // empty: the settings file's (else the system language)
    int Width = 540, Height = 960;   // the PNG's size; the canvas is letterboxed into it
    uint64_t Seed = 1;
    std::string SettingsFile;        // empty: the packaged settings.json
    bool NoGuides = false;           // leaves out the levels' tutorial guides (shown as a player meets them)
};

// "540x960" into width and height; raises eng::Error "--size: <text>: ..." for anything else.
void ParseSize(const std::string& text, int& width, int& height);

// The game on a headless engine of its own with a temporary storage folder (the player's
// profile is never written: with --storage it is copied in first), an off-screen renderer that
// draws it, and the labels measured by that renderer's text. Tests use it to look at screens.
class ScreenshotSession {
public:
    // Raises eng::Error for options that cannot be met (a bad mode or locale).
    ScreenshotSession(const ScreenshotOptions& options, const AppOptions& app);
    ~ScreenshotSession();
    ScreenshotSession(const ScreenshotSession&) = delete;
    ScreenshotSession& operator=(const ScreenshotSession&) = delete;

    // Starts the game; with a level, goes there from the map the way a player does and waits
    // until the board takes taps. Raises eng::Error for a level the game does not have.
    void Start();
    // Waits until the board takes a tap, then taps cell (x, y). False when the level is over
    // or the board did not take taps within a minute of game time.
    bool Tap(int x, int y);
    // Puts a piece of the catalogue on a cell of the board in place of the plain piece there
    // (a picture of a combination needs its bombs side by side). Raises eng::Error for an unknown
    // piece or a cell without a plain piece.
    void Place(const std::string& piece, int x, int y);
    // Plays the options' taps (each after the board has settled from the last); returns how
    // many were played.
    int PlayTaps(const std::vector<ReplayAction>& taps);
    void RunFor(double seconds);
    // Draws the current frame.
    eng::sdl::OffscreenRenderer& Render();
    void SavePng(const std::filesystem::path& file);

    // The board is there, settled and not locked.
    bool BoardTakesTaps();
    HeadlessGame& Game() { return *_game; }
    eng::Engine& Engine() { return *_engine; }
    eng::sdl::OffscreenRenderer& Output() { return *_out; }
    const std::filesystem::path& StorageFolder() const { return _storage; }

private:
    void PrepareStorage(const AppOptions& app);
    ScreenshotOptions _options;
    std::filesystem::path _storage;
    std::unique_ptr<eng::sdl::OffscreenRenderer> _out;
    std::unique_ptr<eng::Engine> _engine;
    std::unique_ptr<eng::HeadlessRunner> _runner;
    std::unique_ptr<HeadlessGame> _game;
};

// "bomb@4,5 hrocket@5,5" into pieces and cells; raises eng::Error "--place: ..." for anything else.
struct Placement {
    std::string Piece;
    int x = 0, y = 0;
};
std::vector<Placement> ParsePlacements(const std::string& text);

// Runs the command; returns the exit code (2 for bad input, with the reason on `err`).
int RunScreenshot(const ScreenshotOptions& options, const AppOptions& app, std::ostream& out, std::ostream& err);

// Adds the "screenshot" subcommand; `run` is set to it when chosen.
void AddScreenshotCommand(CLI::App& app, const AppOptions& options, CommandRunner& run);

}  // namespace m2
