#pragma once
#include <CLI/CLI.hpp>

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "commands/AppOptions.h"
#include "commands/SimRunner.h"

namespace m2 {

// Keeps the plays' log off the console while it lives: it would interleave every play's log with
// the report; the plays' errors are reported with their plays instead.
class QuietConsole {
public:
    QuietConsole();
    ~QuietConsole();
    QuietConsole(const QuietConsole&) = delete;
    QuietConsole& operator=(const QuietConsole&) = delete;
};

// The level files of a folder, sorted by name: a folder on disk, or else a folder inside the
// configuration folder ("Levels"), the packaged one of the mode when `configDir` is empty.
// An unknown or empty folder raises eng::Error naming it.
std::vector<std::string> ListSimLevels(const std::string& dir, const std::string& configDir, UiMode mode, const AppOptions& app);

// "K/N" of --shard as the shard's index from 0 and the count; bad text raises eng::Error.
std::pair<int, int> ParseSimShard(const std::string& text);

// Runs the simulation and prints its report; returns the exit code (2 for bad input, 1 when a
// play failed, 0 otherwise). `jsonlFile` (when not empty) gets one line per play. `progress`, when
// given, is redrawn while the plays run and cleared before anything is printed.
int RunSim(const SimOptions& options, const AppOptions& app, const std::string& jsonlFile, bool json, std::ostream& out,
           std::ostream& err, ProgressLine* progress = nullptr);

// Adds the "sim" subcommand; `run` is set to it when chosen.
void AddSimCommand(CLI::App& app, const AppOptions& options, CommandRunner& run);

}  // namespace m2
