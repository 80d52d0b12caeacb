#pragma once
#include <CLI/CLI.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace m2 {

// Options every subcommand shares: where the packaged content and the writable storage are.
struct AppOptions {
    std::vector<std::filesystem::path> ContentRoots;  // empty: the engine's defaults
    std::filesystem::path StorageRoot;                // empty: the engine's default

    // Adds --content and --storage to a command.
    void AddTo(CLI::App& app);
    eng::EngineOptions EngineOptionsWithSeed(uint64_t seed) const;
};

// Each subcommand registers itself on the main command; `run` is set to what it runs.
using CommandRunner = std::function<int()>;

}  // namespace m2
