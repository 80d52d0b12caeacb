#pragma once
#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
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
    // Raises eng::Error "--content DIR: no such folder" for a content folder that is not there:
    // the engine would only miss the first file it reads from it.
    void CheckFolders() const;
    // Checks the folders first.
    eng::EngineOptions EngineOptionsWithSeed(uint64_t seed) const;
};

// What a command says about an error: its message, with the game's loaders' "LoadJson: File not
// found: PATH" told as "PATH: file not found" (a person reads the file first, not our function).
std::string ErrorText(const std::exception& e);

// Each subcommand registers itself on the main command; `run` is set to what it runs.
using CommandRunner = std::function<int()>;

// Adds the subcommand "NAME FILE... [--json]" over files read in the order given: `body` gets
// them and whether --json was given, and returns the exit code.
void AddFilesCommand(CLI::App& app, CommandRunner& run, const std::string& name, const std::string& description,
                     const std::string& filesHelp, const std::string& jsonHelp,
                     std::function<int(const std::vector<std::string>& files, bool json)> body);

}  // namespace m2
