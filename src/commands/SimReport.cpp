/*
 * Turns the raw tallies of a run into rates and means, and prints them as text or JSON.
 * SummarizeSimRun comes first; WriteSimReport and SimReportJson then take its summaries along with
 * the same options and run, because levels are matched by index. The JSON report also carries the
 * raw tallies and the run's options, since means alone could not be added up across shards.
 * SimMerge.cpp reads those parts back, so their keys and forms are shared with it.
 */
#include "commands/SimReport.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace m2 {
namespace {

const char* OutcomeName(SimPlayResult::Outcome o) {
    switch (o) {
        case SimPlayResult::Outcome::Win: return "win";
        case SimPlayResult::Outcome::Lose: return "lose";
        case SimPlayResult::Outcome::Failed: return "failed";
    }
    // Reached for a value outside the enum; the switch has no default, so a compiler can warn
    // about an outcome added later.
    return "failed";
}

// Taps (3, 4) and (5, 6) become "3,4 5,6"; a play without taps gives an empty text. ReadFailure
// parses this form again when shards are merged.
std::string TapsText(const SimPlayResult& play) {
    std::string s;
    for (auto [x, y] : play.Taps) {
        if (!s.empty()) s += ' ';
        s += std::to_string(x) + "," + std::to_string(y);
    }
    return s;
}

// Formats in a stream of its own, so the precision and the fixed notation do not stick to the
// caller's stream.
std::string Fixed(double v, int digits) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(digits) << v;
    return s.str();
}

// Takes a share from 0 to 1: 0.4567 gives "45.7%".
std::string Percent(double v) { return Fixed(100 * v, 1) + "%"; }

// A run of no measurable time gives 0 instead of a division by zero.
double PerSecond(double n, double seconds) { return seconds > 0 ? n / seconds : 0; }

}  // namespace

// For 8 of 10 at z = 1.96 the centre is about 0.717 and the half width 0.227, which gives 0.490 to
// 0.943. The centre is pulled from 0.8 towards one half, and the interval keeps a width even at 0
// or n successes: 10 of 10 gives about 0.722 to 1.
std::pair<double, double> WilsonInterval(int successes, int n, double z) {
    if (n <= 0) return {0, 1};
    const double p = static_cast<double>(successes) / n;
    const double z2 = z * z;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    // 4.0 makes the product a double, so n * n cannot overflow an int.
    const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n)) / (1 + z2 / n);
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

// Gives one summary per level file, in the order of the options. Each figure has its own divisor:
// decided plays for the win rate, wins for moves left, losses for targets left, and all plays for
// taps and reshuffles.
std::vector<SimLevelSummary> SummarizeSimRun(const SimOptions& options, const SimRun& run) {
    std::vector<SimLevelSummary> out(options.LevelFiles.size());
    for (size_t i = 0; i < out.size(); ++i) {
        SimLevelSummary& s = out[i];
        s.Level = options.LevelFiles[i];
        // SimRun::Add grows the tallies as plays arrive, so there may be fewer of them than
        // levels; such a level keeps its zeros.
        if (i >= run.Levels.size()) continue;
        const SimLevelTally& t = run.Levels[i];
        s.Plays = t.Plays;
        s.Wins = t.Wins;
        s.Losses = t.Losses;
        s.Failed = t.Failed;
        s.Capped = t.Capped;
        // Failed plays have no outcome and stay out of the win rate. Capped plays are in it, as
        // losses.
        const int decided = s.Wins + s.Losses;
        s.WinRate = decided > 0 ? static_cast<double>(s.Wins) / decided : 0;
        std::tie(s.WinRateLow, s.WinRateHigh) = WilsonInterval(s.Wins, decided);
        if (s.Wins > 0) s.MovesLeftMean = static_cast<double>(t.MovesLeftAtWins) / s.Wins;
        if (decided > 0) {
            // The best plays first: a win counts its moves left + 1, a loss 0.
            const int best = std::max(1, static_cast<int>(std::ceil(0.05 * decided)));
            int taken = 0;
            double sum = 0;
            // Walks from the highest rank down and takes part of a group when it is larger than
            // needed. With 50 decided plays, best is 3; for ranks 6 (2 plays), 3 (28) and 0 (20)
            // it takes two plays at 5 moves and one at 2, so 12 / 3 = 4.
            for (auto it = t.Ranked.rbegin(); it != t.Ranked.rend() && taken < best; ++it) {
                const int n = std::min(it->second, best - taken);
                // Undoes the + 1 of the rank. A loss would become -1 and is raised to 0, the same
                // as a win with no moves left.
                sum += static_cast<double>(n) * std::max(0, it->first - 1);
                taken += n;
            }
            s.MovesLeftBest5 = sum / best;
        }
        // The tally holds sums over the losses: 9 left of a target over 4 losses is a mean of
        // 2.25.
        if (s.Losses > 0) {
            std::vector<std::pair<std::string, double>> left;
            for (const auto& [id, sum] : t.TargetsLeftAtLosses) left.emplace_back(id, static_cast<double>(sum) / s.Losses);
            s.TargetsLeftAtLoss = std::move(left);
        }
        // Failed plays count here, because SimLevelTally::Add adds their taps and reshuffles too.
        if (s.Plays > 0) {
            s.ReshufflesPerPlay = static_cast<double>(t.Reshuffles) / s.Plays;
            s.TapsPerPlay = static_cast<double>(t.Taps) / s.Plays;
        }
    }
    return out;
}

// Expects the summaries of this same run: the level blocks come from `levels`, the failures and
// the closing totals from `run`.
void WriteSimReport(std::ostream& out, const SimOptions& options, const SimRun& run, const std::vector<SimLevelSummary>& levels) {
    for (const SimLevelSummary& s : levels) {
        out << s.Level << "\n";
        out << "  plays        " << s.Plays << " (" << s.Wins << " won, " << s.Losses << " lost";
        if (s.Failed) out << ", " << s.Failed << " failed";
        // These plays are part of the lost ones above, not a further group.
        if (s.Capped) out << ", " << s.Capped << " stopped after " << options.MaxTaps << " taps";
        out << ")\n";
        out << "  win rate     " << Percent(s.WinRate) << "  (95%: " << Percent(s.WinRateLow) << " - " << Percent(s.WinRateHigh)
            << ")\n";
        out << "  moves left   ";
        if (s.MovesLeftMean) out << Fixed(*s.MovesLeftMean, 2) << " at a win";
        else out << "- (no win)";
        if (s.MovesLeftBest5) out << ", best 5% of plays " << Fixed(*s.MovesLeftBest5, 2);
        out << "\n";
        out << "  targets left ";
        if (s.TargetsLeftAtLoss) {
            bool first = true;
            for (const auto& [id, count] : *s.TargetsLeftAtLoss) {
                out << (first ? "" : ", ") << id << " " << Fixed(count, 2);
                first = false;
            }
            out << " at a loss";
        } else {
            out << "- (no loss)";
        }
        out << "\n";
        out << "  reshuffles   " << Fixed(s.ReshufflesPerPlay, 3) << " per play;  taps " << Fixed(s.TapsPerPlay, 1) << " per play\n";
    }
    for (const SimPlayResult& p : run.Failures) {
        out << "failed: " << options.LevelFiles.at(p.Level) << " play " << p.Play << " seed " << p.Seed << "\n";
        // The script is split into lines so that each can be indented under its play.
        std::istringstream script(SimReplayScript(options, p));
        for (std::string line; std::getline(script, line);) out << "  " << line << "\n";
    }
    const double taps = static_cast<double>(run.Taps());
    out << "run: " << run.PlayCount() << " plays, " << run.Taps() << " taps in " << Fixed(run.Seconds, 2) << " s on " << run.Threads
        << (run.Threads == 1 ? " thread" : " threads") << " (policy " << SimPolicyName(options.Policy) << ", seed " << options.Seed
        << ", step " << options.Step << " s): " << Fixed(PerSecond(taps, run.Seconds), 0) << " taps/s, "
        << Fixed(PerSecond(static_cast<double>(run.PlayCount()), run.Seconds), 1) << " plays/s\n";
}

// Used for the lines of single plays and for the "failures" of the report, so ReadFailure depends
// on these keys.
Json SimPlayJson(const SimOptions& options, const SimPlayResult& play) {
    Json j = Json::object();
    j["level"] = options.LevelFiles.at(play.Level);
    j["play"] = play.Play;
    j["seed"] = play.Seed;
    j["result"] = OutcomeName(play.Result);
    // MovesLeft is set for a win alone; null keeps other plays from looking like wins with 0 moves
    // left.
    j["movesLeft"] = play.Result == SimPlayResult::Outcome::Win ? Json(play.MovesLeft) : Json(nullptr);
    Json targets = Json::object();
    for (const auto& [id, count] : play.TargetsLeft) targets[id] = count;
    j["targetsLeft"] = targets;
    j["reshuffles"] = play.Reshuffles;
    j["capped"] = play.Capped;
    // The same form as `match2 replay --taps`.
    j["taps"] = TapsText(play);
    j["seconds"] = play.Seconds;
    // The script repeats the error as comment lines and then lists the taps, ready to be saved for
    // a replay.
    if (play.Result == SimPlayResult::Outcome::Failed) {
        j["error"] = play.Error;
        j["script"] = SimReplayScript(options, play);
    }
    return j;
}

// Ranks are numbers and cannot be names in a JSON object, so they go out as pairs: 20 losses and
// 28 wins with 2 moves left give [[0, 20], [3, 28]]. Targets are pairs too, which keeps their
// order for merging.
Json SimTallyJson(const SimLevelTally& t) {
    Json ranked = Json::array();
    for (auto [value, count] : t.Ranked) ranked.push_back(Json::array({value, count}));
    Json targets = Json::array();
    for (const auto& [id, sum] : t.TargetsLeftAtLosses) targets.push_back(Json::array({id, sum}));
    return Json{{"plays", t.Plays},         {"wins", t.Wins},
                {"losses", t.Losses},       {"failed", t.Failed},
                {"capped", t.Capped},       {"movesLeftAtWins", t.MovesLeftAtWins},
                {"reshuffles", t.Reshuffles}, {"taps", t.Taps},
                {"ranked", ranked},         {"targetsLeftAtLosses", targets}};
}

// Builds three parts: "levels" with figures and tallies, "failures" with whole plays, and "run"
// with totals and options.
Json SimReportJson(const SimOptions& options, const SimRun& run, const std::vector<SimLevelSummary>& levels) {
    Json list = Json::array();
    for (size_t i = 0; i < levels.size(); ++i) {
        const SimLevelSummary& s = levels[i];
        Json j = Json::object();
        j["level"] = s.Level;
        j["plays"] = s.Plays;
        j["wins"] = s.Wins;
        j["losses"] = s.Losses;
        j["failed"] = s.Failed;
        j["capped"] = s.Capped;
        j["winRate"] = s.WinRate;
        j["winRate95"] = Json::array({s.WinRateLow, s.WinRateHigh});
        j["movesLeftAtWin"] = s.MovesLeftMean ? Json(*s.MovesLeftMean) : Json(nullptr);
        j["movesLeftBest5"] = s.MovesLeftBest5 ? Json(*s.MovesLeftBest5) : Json(nullptr);
        // Null means that no play was lost, while an empty object means losses without any targets
        // recorded.
        Json targets = nullptr;
        if (s.TargetsLeftAtLoss) {
            targets = Json::object();
            for (const auto& [id, count] : *s.TargetsLeftAtLoss) targets[id] = count;
        }
        j["targetsLeftAtLoss"] = targets;
        j["reshufflesPerPlay"] = s.ReshufflesPerPlay;
        j["tapsPerPlay"] = s.TapsPerPlay;
        // The counts behind the figures: `match2 sim-merge` adds up the tallies of a run's shards.
        j["tally"] = i < run.Levels.size() ? SimTallyJson(run.Levels[i]) : SimTallyJson(SimLevelTally{});
        list.push_back(j);
    }
    Json failures = Json::array();
    for (const SimPlayResult& p : run.Failures) failures.push_back(SimPlayJson(options, p));
    const double taps = static_cast<double>(run.Taps());
    Json r = Json::object();
    r["plays"] = run.PlayCount();
    r["taps"] = run.Taps();
    r["seconds"] = run.Seconds;
    r["threads"] = run.Threads;
    // From here to the shard, these are the options that ReadOptions takes back and, apart from
    // the shard's index, compares between files.
    r["policy"] = SimPolicyName(options.Policy);
    r["seed"] = options.Seed;
    r["step"] = options.Step;
    r["mode"] = SimModeName(options.Mode);
    r["config"] = options.ConfigDir;
    r["playsPerLevel"] = options.Plays;
    r["maxTaps"] = options.MaxTaps;
    r["settleLimit"] = options.SettleLimit;
    r["looks"] = options.Looks;
    // Written as on the command line, from 1: index 1 of 4 becomes [2, 4], and a run that is not
    // split gives [1, 1].
    r["shard"] = Json::array({options.ShardIndex + 1, options.ShardCount});
    r["tapsPerSecond"] = PerSecond(taps, run.Seconds);
    r["playsPerSecond"] = PerSecond(static_cast<double>(run.PlayCount()), run.Seconds);
    Json j = Json::object();
    j["levels"] = list;
    j["failures"] = failures;
    j["run"] = r;
    return j;
}

}  // namespace m2
