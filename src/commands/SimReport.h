#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/SimRunner.h"
#include "core/Json.h"

namespace m2 {

// How hard one level played in a run.
struct SimLevelSummary {
    std::string Level;
    int Plays = 0;
    int Wins = 0;
    int Losses = 0;
    int Failed = 0;
    int Capped = 0;
    // Over the plays that did not fail; the interval is Wilson's at 95%.
    double WinRate = 0;
    double WinRateLow = 0;
    double WinRateHigh = 0;
    // Moves left at a win; absent without a win.
    std::optional<double> MovesLeftMean;
    // Moves left over the best 5% of the plays (at least one play), a loss counting 0.
    std::optional<double> MovesLeftBest5;
    // Mean count left of each target over the losses, in the level's order; absent without a loss.
    std::optional<std::vector<std::pair<std::string, double>>> TargetsLeftAtLoss;
    double ReshufflesPerPlay = 0;
    double TapsPerPlay = 0;
};

// Wilson's score interval of `successes` out of `n` at z (1.96 for 95%); {0, 1} when n is 0.
std::pair<double, double> WilsonInterval(int successes, int n, double z = 1.96);

std::vector<SimLevelSummary> SummarizeSimRun(const SimOptions& options, const SimRun& run);

// The readable report: a block per level, the failed plays with their replay scripts, the run.
void WriteSimReport(std::ostream& out, const SimOptions& options, const SimRun& run, const std::vector<SimLevelSummary>& levels);
// The same as one JSON object.
Json SimReportJson(const SimOptions& options, const SimRun& run, const std::vector<SimLevelSummary>& levels);
// A level's tally as the report carries it.
Json SimTallyJson(const SimLevelTally& tally);
// One play as one JSON object (a line of --jsonl).
Json SimPlayJson(const SimOptions& options, const SimPlayResult& play);

}  // namespace m2
