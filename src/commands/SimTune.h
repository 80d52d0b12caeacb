#pragma once
#include <CLI/CLI.hpp>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "commands/AppOptions.h"
#include "commands/SimReport.h"
#include "commands/SimRunner.h"

namespace m2 {

// What `match2 tune` runs: the smallest move limit of one level at which the bot wins at least
// WinRate of its plays.
struct TuneOptions {
    SimOptions Sim;  // one level file; Plays is the plays at each limit tried
    double WinRate = 0.5;
    // The search gives up above this many moves.
    int MaxMoves = 500;
    bool Write = false;
};

struct TuneStep {
    int Moves = 0;
    SimLevelSummary Summary;
};

struct TuneResult {
    std::vector<TuneStep> Tried;  // in the order tried
    std::optional<int> Found;     // none when no limit up to MaxMoves reaches the rate
    const TuneStep* At(int moves) const;
};

// Bisection over the move limit, every limit played with the same seeds: from the level's own
// limit upwards (doubling) until one reaches the rate, then down between the last limit that
// missed it (or none) and the first that reached it. A level without a move limit, a failed play
// or a rate outside (0, 1] raises eng::Error.
// `progress`, when given, shows the plays of the limit being played.
TuneResult TuneMoveLimit(const TuneOptions& options, const AppOptions& app, ProgressLine* progress = nullptr);

// Writes `moves` as the level file's move limit, changing nothing else of its text. The file is
// the level file on disk, or the one the configuration folder holds under that name.
// Raises eng::Error naming the file when it cannot.
void WriteMoveLimit(const TuneOptions& options, const AppOptions& app, int moves);

// Runs the search and prints the table of the limits tried; returns the exit code (2 for bad
// input or a failed play, 1 when no limit reaches the rate, 0 otherwise).
int RunTune(const TuneOptions& options, const AppOptions& app, std::ostream& out, std::ostream& err, ProgressLine* progress = nullptr);

// Adds the "tune" subcommand; `run` is set to it when chosen.
void AddTuneCommand(CLI::App& app, const AppOptions& options, CommandRunner& run);

}  // namespace m2
