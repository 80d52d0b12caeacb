#pragma once
#include <CLI/CLI.hpp>

#include <iosfwd>
#include <string>
#include <vector>

#include "commands/AppOptions.h"
#include "commands/SimRunner.h"

namespace m2 {

// The run that the shards' reports (`match2 sim --shard K/N --json`) make together: the options
// they share and their tallies and failures added up. Raises eng::Error naming the file (and the
// key) when a report cannot be read, belongs to another run, or when a shard is missing or given twice.
struct SimMergedRun {
    SimOptions Options;
    SimRun Run;
};
SimMergedRun MergeSimReports(const std::vector<std::string>& files);

// Prints the merged report, readable or as JSON; returns the exit code (2 for bad input, 1 when a
// play failed, 0 otherwise).
int RunSimMerge(const std::vector<std::string>& files, bool json, std::ostream& out, std::ostream& err);

// Adds the "sim-merge" subcommand; `run` is set to it when chosen.
void AddSimMergeCommand(CLI::App& app, CommandRunner& run);

}  // namespace m2
