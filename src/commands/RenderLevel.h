#pragma once
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iosfwd>
#include <string>

#include "commands/AppOptions.h"

namespace m2 {

// What `match2 render-level` runs: a level file's starting board as the editor shows it
// ("any" as its placeholder piece), drawn with the game's art by the software renderer.
struct RenderLevelOptions {
    std::string LevelFile;
    std::filesystem::path Out;
    std::string ConfigDir;  // empty: the packaged folder of the mode
    std::string Mode;       // empty: by the folder (see ConfigFolderMode)
    int Width = 0, Height = 0;  // 0: kPixelsPerCell for every cell and a half-cell margin
    std::string Background = "episode_bg_1";

    static constexpr int kPixelsPerCell = 64;
};

// Draws the level into a PNG; raises eng::Error naming the file for a level that cannot be read
// or filled. Returns the picture's size as "WxH".
std::string RenderLevelPng(const RenderLevelOptions& options, const AppOptions& app);

// Returns the exit code (2 for bad input, with the reason on `err`).
int RunRenderLevel(const RenderLevelOptions& options, const AppOptions& app, std::ostream& out, std::ostream& err);

void AddRenderLevelCommand(CLI::App& app, const AppOptions& options, CommandRunner& run);

}  // namespace m2
