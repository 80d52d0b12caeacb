#pragma once
#include <CLI/CLI.hpp>

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "commands/AppOptions.h"

namespace m2 {

// One level of the players' funnel, from the level events of analytics files ("analytics.jsonl"
// and its rotated files): how many plays started, were won, lost or given up, the moves left at
// the wins without bought moves, and the moves bought. A play that is not won counts as given up
// when it ended with moves left; the events cannot tell a give-up after bought moves from a loss,
// and count it as a loss.
struct FunnelLevel {
    int Starts = 0;
    int Wins = 0;
    int Losses = 0;
    int GiveUps = 0;
    long long MovesLeftAtWins = 0;
    int WinsWithMovesLeft = 0;  // wins without bought moves: their moves left are known
    long long BoughtMoves = 0;
    int PlaysWithBoughtMoves = 0;

    int Ended() const { return Wins + Losses + GiveUps; }
    std::optional<double> MeanMovesLeftAtWin() const;
};

struct Funnel {
    std::map<int, FunnelLevel> Levels;
    int FirstLaunches = 0;  // the level-start events of level 0
    int SkippedLines = 0;
};

// Reads the files in order; a line that is no event of the game is skipped with a warning
// naming the file and the line. A file that cannot be read raises eng::Error naming it.
Funnel ReadFunnel(const std::vector<std::string>& files, std::ostream& warnings);

void WriteFunnel(std::ostream& out, const Funnel& funnel);
std::string FunnelJson(const Funnel& funnel);

// Prints the funnel of the files, as a table or as JSON; returns the exit code (2 for bad input).
int RunFunnel(const std::vector<std::string>& files, bool json, std::ostream& out, std::ostream& err);

void AddFunnelCommand(CLI::App& app, CommandRunner& run);

}  // namespace m2
