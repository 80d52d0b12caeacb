#pragma once
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "commands/AppOptions.h"

namespace m2 {

// What `match2 play` (and match2 without a subcommand) runs: the game in a window.
struct PlayOptions {
    std::string Mode;              // empty: the settings file's
    std::string SettingsFile;      // empty: the packaged settings.json
    std::optional<uint64_t> Seed;  // none: a new game every start
    // None: the size the window had when last closed (540 x 960 the first time).
    std::optional<int> Width, Height;
    int Frames = 0;                // stop after so many frames (0: until the window closes)
    std::filesystem::path Screenshot;
    std::filesystem::path ProfileFrames;  // per-frame logic and render times as CSV
    bool FrameOverlay = false;            // the F3 overlay from the start
    bool SkipPreloader = false;
    bool Cheats = false;
    bool GuideEditor = false;
    bool MeasureStartup = false;
};

// Registers "play" and its options on the main command too, so that a bare `match2 --mode dev`
// plays as well; `run` becomes the player unless another subcommand replaces it.
void AddPlayCommand(CLI::App& app, const AppOptions& options, CommandRunner& run);
int RunPlay(const PlayOptions& play, const AppOptions& options);

}  // namespace m2
