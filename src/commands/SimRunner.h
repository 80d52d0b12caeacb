#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/AppOptions.h"
#include "commands/Progress.h"
#include "commands/SimBot.h"
#include "core/UiMode.h"

namespace m2 {

class LevelMeta;

// The frame step plays run at unless told otherwise: the game's own 1/60 s. bench/step_check.py
// replays the smart bot's plays of every shipped level at larger steps: up to 0.2 s every play
// ends on the board, moves, targets, score and stars it has at 1/60 s, but no larger step keeps
// every play's sounds, assemblies and explosions in their order (already at 0.025 s, pieces that
// a cascade reaches within one frame are taken in the order of their tasks, and pop sounds of one
// frame are merged). So the largest step that keeps the order of events is 1/60 s itself; a
// larger --step plays faster with the same boards.
inline constexpr double kSimDefaultStep = 1.0 / 60.0;

// What `match2 sim` runs.
struct SimOptions {
    std::vector<std::string> LevelFiles;  // in report order
    std::string ConfigDir;                // empty: the packaged folder of the mode
    UiMode Mode = UiMode::Tests;
    int Plays = 100;  // per level
    SimPolicy Policy = SimPolicy::Smart;
    int Threads = 0;  // 0: every core
    uint64_t Seed = 1;
    double Step = kSimDefaultStep;
    // Game time a play may take to settle after one tap (as the replay command allows).
    double SettleLimit = 300;
    // A play still going after this many taps (a level without a move limit) stops as a loss.
    int MaxTaps = 1000;
    // Nobody sees the plays: effect sprites, particles and fades are left out (the plays are the same).
    bool Looks = false;
    // Jump over the frames in which nothing can happen (without the looks only; the plays are the same).
    bool SkipFrames = true;
    // Keep every play's own record (taps, targets left) in SimRun::Plays; without it a run keeps
    // only the counts of each level and its failed plays, whatever the number of plays.
    bool KeepPlays = true;
    // Plays only the plays whose index in the run (level by level, play by play) leaves
    // ShardIndex when divided by ShardCount: N shards of one run are its plays exactly once.
    int ShardIndex = 0;
    int ShardCount = 1;
    // Plays every level with this move limit in place of its own (`match2 tune`).
    std::optional<int> MoveLimit;
    // Told after every play how many of the run's plays and levels are done (from the threads).
    std::function<void(const ProgressCounts&)> Progress;
};

// One play of one level.
struct SimPlayResult {
    enum class Outcome { Win, Lose, Failed };
    size_t Level = 0;  // index into SimOptions::LevelFiles
    int Play = 0;
    uint64_t Seed = 0;  // the game's seed: `match2 replay --seed`
    Outcome Result = Outcome::Lose;
    int MovesLeft = 0;  // at the win, before the finale spends them
    std::vector<std::pair<std::string, int>> TargetsLeft;
    int Reshuffles = 0;
    bool Capped = false;  // stopped by MaxTaps
    std::vector<std::pair<int, int>> Taps;
    // A failed play: what went wrong, and where ("after tap 12", "in the finale").
    std::string Error;
    double Seconds = 0;  // wall time of the play
};

// "tests", "dev" or "prod", as --mode names them.
std::string SimModeName(UiMode mode);
std::optional<UiMode> ParseSimMode(const std::string& name);

// The seed of a play: the same for a run seed, level and play whatever the thread count.
uint64_t SimPlaySeed(uint64_t runSeed, size_t level, int play);
// The seed of the bot's own choices in the play of that seed.
uint64_t SimBotSeed(uint64_t playSeed);

// Plays one level headless from its start with the bot, the way `match2 replay` plays a script:
// a tap, then frames until the board has settled, until the level ends; a win plays its finale.
// A play that throws or never settles comes back Failed with its taps so far.
SimPlayResult PlaySimLevel(const SimOptions& options, const AppOptions& app, const std::string& levelFile,
                           const LevelMeta& level, uint64_t seed, uint64_t botSeed);

// What the plays of one level add up to. Counts and sums only, so that the tallies of the shards
// of a run add up to the tally of the whole run, and a run's memory does not grow with its plays.
struct SimLevelTally {
    int Plays = 0, Wins = 0, Losses = 0, Failed = 0, Capped = 0;
    long long MovesLeftAtWins = 0, Reshuffles = 0, Taps = 0;
    // How many decided plays ranked at each value: a win its moves left + 1, a loss 0.
    std::map<int, int> Ranked;
    // Sum of each target's count left over the losses, in the level's order.
    std::vector<std::pair<std::string, long long>> TargetsLeftAtLosses;

    void Add(const SimPlayResult& play);
    // Raises eng::Error when the two do not count the same targets.
    void Merge(const SimLevelTally& other);
};

// A finished run: each level's tally, its failed plays and, when kept, every play, in
// level-then-play order.
struct SimRun {
    std::vector<SimLevelTally> Levels;
    std::vector<SimPlayResult> Failures;
    std::vector<SimPlayResult> Plays;  // only with SimOptions::KeepPlays
    double Seconds = 0;  // wall time of the whole run (of the shards together, for a merged run)
    int Threads = 1;
    long long Taps() const;
    long long PlayCount() const;
    // Counts a play into its level's tally (growing the list as needed); keeps it when asked.
    void Add(SimPlayResult play, bool keep);
};

// Reads and checks every level first (a bad one raises eng::Error naming it), then plays them
// on the threads.
SimRun RunSimPlays(const SimOptions& options, const AppOptions& app);
// In level-then-play order.
void SortSimPlays(std::vector<SimPlayResult>& plays);

// The replay script of a play: its command line as a comment, then one "tap X Y" per tap.
std::string SimReplayScript(const SimOptions& options, const SimPlayResult& play);

}  // namespace m2
