#include "commands/SimRunner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <sstream>
#include <mutex>
#include <thread>
#include <tuple>

#include "commands/Replay.h"
#include "core/LevelData.h"
#include "core/LevelMeta.h"
#include "core/SimpleMatrix.h"
#include "engine/Error.h"
#include "match/GameplayFieldController.h"
#include "presentation/SoundManager.h"

namespace m2 {
namespace {

uint64_t SplitMix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// A play changes its level's layers in place (the "any" cells get their colours), so every play
// starts from a copy of its own.
std::shared_ptr<LevelMeta> CopyLevel(const LevelMeta& level) {
    auto copy = std::make_shared<LevelMeta>(level);
    if (level.Field) copy->Field = std::make_shared<LayerMatrix>(*level.Field);
    if (level.Bubbles) copy->Bubbles = std::make_shared<LayerMatrix>(*level.Bubbles);
    if (level.GenerateList) copy->GenerateList = std::make_shared<std::vector<GenerateChance>>(*level.GenerateList);
    return copy;
}

ReplayOptions SessionOptions(const SimOptions& options, const std::string& levelFile, uint64_t seed) {
    ReplayOptions o;
    o.LevelFile = levelFile;
    o.ConfigDir = options.ConfigDir;
    o.Mode = options.Mode;
    o.Seed = seed;
    o.Step = options.Step;
    o.SettleLimit = options.SettleLimit;
    o.Looks = options.Looks;
    o.KeepEvents = false;
    o.SkipFrames = options.SkipFrames;
    return o;
}

// The shortest text that reads back as the same number.
std::string ShortNumber(double v) {
    for (int precision = 6; precision <= 17; ++precision) {
        std::ostringstream s;
        s.precision(precision);
        s << v;
        if (std::stod(s.str()) == v) return s.str();
    }
    return std::to_string(v);
}

}  // namespace

std::string SimModeName(UiMode mode) {
    switch (mode) {
        case UiMode::Dev: return "dev";
        case UiMode::Prod: return "prod";
        case UiMode::Tests: return "tests";
    }
    return "tests";
}

std::optional<UiMode> ParseSimMode(const std::string& name) {
    for (UiMode m : {UiMode::Tests, UiMode::Dev, UiMode::Prod})
        if (SimModeName(m) == name) return m;
    return std::nullopt;
}

uint64_t SimPlaySeed(uint64_t runSeed, size_t level, int play) {
    return SplitMix(SplitMix(SplitMix(runSeed) ^ static_cast<uint64_t>(level)) ^ static_cast<uint64_t>(play));
}

uint64_t SimBotSeed(uint64_t playSeed) { return SplitMix(~playSeed); }

void SimLevelTally::Add(const SimPlayResult& p) {
    ++Plays;
    Reshuffles += p.Reshuffles;
    Taps += static_cast<long long>(p.Taps.size());
    if (p.Capped) ++Capped;
    switch (p.Result) {
        case SimPlayResult::Outcome::Failed: ++Failed; break;
        case SimPlayResult::Outcome::Win:
            ++Wins;
            MovesLeftAtWins += p.MovesLeft;
            ++Ranked[p.MovesLeft + 1];
            break;
        case SimPlayResult::Outcome::Lose:
            ++Losses;
            ++Ranked[0];
            for (size_t t = 0; t < p.TargetsLeft.size(); ++t) {
                if (TargetsLeftAtLosses.size() <= t) TargetsLeftAtLosses.emplace_back(p.TargetsLeft[t].first, 0);
                TargetsLeftAtLosses[t].second += p.TargetsLeft[t].second;
            }
            break;
    }
}

void SimLevelTally::Merge(const SimLevelTally& o) {
    const size_t common = std::min(TargetsLeftAtLosses.size(), o.TargetsLeftAtLosses.size());
    for (size_t t = 0; t < common; ++t)
        if (TargetsLeftAtLosses[t].first != o.TargetsLeftAtLosses[t].first)
            throw eng::Error("the targets differ: " + TargetsLeftAtLosses[t].first + " against " + o.TargetsLeftAtLosses[t].first);
    Plays += o.Plays;
    Wins += o.Wins;
    Losses += o.Losses;
    Failed += o.Failed;
    Capped += o.Capped;
    MovesLeftAtWins += o.MovesLeftAtWins;
    Reshuffles += o.Reshuffles;
    Taps += o.Taps;
    for (auto [value, count] : o.Ranked) Ranked[value] += count;
    for (size_t t = 0; t < o.TargetsLeftAtLosses.size(); ++t) {
        if (t < common) TargetsLeftAtLosses[t].second += o.TargetsLeftAtLosses[t].second;
        else TargetsLeftAtLosses.push_back(o.TargetsLeftAtLosses[t]);
    }
}

long long SimRun::Taps() const {
    long long n = 0;
    for (const auto& l : Levels) n += l.Taps;
    return n;
}

long long SimRun::PlayCount() const {
    long long n = 0;
    for (const auto& l : Levels) n += l.Plays;
    return n;
}

void SimRun::Add(SimPlayResult play, bool keep) {
    if (Levels.size() <= play.Level) Levels.resize(play.Level + 1);
    Levels[play.Level].Add(play);
    if (play.Result == SimPlayResult::Outcome::Failed) Failures.push_back(play);
    if (keep) Plays.push_back(std::move(play));
}

namespace {

// Points the controller's moves hook at a counter for one play and puts the hook back after it.
class MovesWatch {
public:
    explicit MovesWatch(GameplayFieldController& controller)
        : _controller(controller), _shown(controller.OnMovesCountChange), Left(controller.LevelData->RestrictionValue) {
        controller.OnMovesCountChange = [this] {
            Left = _controller.LevelData->RestrictionValue;
            if (_shown) _shown();
        };
    }
    ~MovesWatch() { _controller.OnMovesCountChange = _shown; }
    MovesWatch(const MovesWatch&) = delete;
    MovesWatch& operator=(const MovesWatch&) = delete;

private:
    GameplayFieldController& _controller;
    std::function<void()> _shown;

public:
    // The moves left as the last spent move left them: the finale that follows a win spends the
    // rest without calling the hook.
    int Left;
};

// One play on a session: a new one (Start) or one a play before has used (Restart).
SimPlayResult PlayOn(ReplaySession& session, bool fresh, const SimOptions& options, int levelNumber, const LevelMeta& level,
                     uint64_t seed, uint64_t botSeed) {
    SimPlayResult result;
    result.Seed = seed;
    // Written out only for a play that does not settle: the number's shortest text costs more
    // than a tap.
    auto limit = [&options] { return ShortNumber(options.SettleLimit) + " s of game time"; };
    try {
        auto check = [&session] {
            auto errors = session.TakeErrors();
            if (!errors.empty()) throw eng::Error(errors.front());
        };
        // Reshuffles are told by their sound; nothing else of a play without boosters makes it.
        const SoundManager* sound = SoundManager::Instance();
        session.CountSound(sound ? sound->lvl_booster_shuffle : std::string());
        if (fresh) session.Start(CopyLevel(level), levelNumber);
        else session.Restart(CopyLevel(level), levelNumber, seed);
        check();
        // A play that does not settle has usually raised first: that is what is reported then.
        if (!session.Settle(options.SettleLimit)) {
            check();
            throw eng::Error("the level did not settle within " + limit());
        }
        check();

        auto countReshuffles = [&] { result.Reshuffles = session.CountedSounds(); };
        countReshuffles();

        SimBot bot(options.Policy, botSeed);
        GameplayFieldController& controller = session.Controller();
        MovesWatch moves(controller);
        while (session.End().empty()) {
            if (static_cast<int>(result.Taps.size()) >= options.MaxTaps) {
                result.Capped = true;
                break;
            }
            const auto move = bot.Choose(controller);
            if (!move) throw eng::Error("the settled board offers no move");
            result.Taps.push_back(*move);
            // A winning tap's settling plays the finale too, as the replay does.
            session.Tap(move->first, move->second);
            if (!session.Settle(options.SettleLimit)) {
                check();
                throw eng::Error("the play did not settle within " + limit());
            }
            check();
            countReshuffles();
        }

        for (const auto& t : controller.LevelData->Targets) result.TargetsLeft.emplace_back(t.Id, std::max(0, t.Count));
        if (session.End() == "win") {
            result.Result = SimPlayResult::Outcome::Win;
            result.MovesLeft = moves.Left;
        } else {
            result.Result = SimPlayResult::Outcome::Lose;
        }
    } catch (const std::exception& e) {
        result.Result = SimPlayResult::Outcome::Failed;
        // Where the play went wrong: before its first tap or after its last one.
        const std::string where = result.Taps.empty() ? "at the start" : "after tap " + std::to_string(result.Taps.size());
        result.Error = where + ": " + e.what();
    }
    return result;
}

// The plays of one thread, one session for all of them: building the presentation, reading the
// catalogues and the first fill cost more than a whole play.
class SimWorker {
public:
    SimWorker(const SimOptions& options, const AppOptions& app) : _options(options), _app(app) {}

    SimPlayResult Play(const std::string& levelFile, const LevelMeta& level, uint64_t seed, uint64_t botSeed) {
        const auto started = std::chrono::steady_clock::now();
        const bool fresh = !_session;
        SimPlayResult result;
        try {
            if (fresh) _session = std::make_unique<ReplaySession>(SessionOptions(_options, levelFile, seed), _app);
            if (levelFile != _numberedFile) {
                _numberedFile = levelFile;
                _number = LevelNumberOfFile(levelFile);
            }
            result = PlayOn(*_session, fresh, _options, _number, level, seed, botSeed);
        } catch (const std::exception& e) {
            result.Seed = seed;
            result.Result = SimPlayResult::Outcome::Failed;
            result.Error = std::string("setting the level up: ") + e.what();
        }
        if (result.Result == SimPlayResult::Outcome::Failed) {
            // What a failed play leaves behind is not trusted with the next one.
            _session.reset();
            // The replay of a failure starts from a new session; make sure that one fails too.
            if (!fresh) {
                SimPlayResult again = PlaySimLevel(_options, _app, levelFile, level, seed, botSeed);
                if (again.Result == SimPlayResult::Outcome::Failed) result = std::move(again);
                else result.Error += " (a new session plays it without fault: what the play before left on the board "
                                     "is to blame)";
            }
        }
        result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return result;
    }

private:
    const SimOptions& _options;
    const AppOptions& _app;
    std::unique_ptr<ReplaySession> _session;
    // The opening levels are played with the game's restrictions, known by the file's number:
    // read from the name once for the plays of one level.
    std::string _numberedFile;
    int _number = 0;
};

}  // namespace

SimPlayResult PlaySimLevel(const SimOptions& options, const AppOptions& app, const std::string& levelFile, const LevelMeta& level,
                           uint64_t seed, uint64_t botSeed) {
    const auto started = std::chrono::steady_clock::now();
    SimPlayResult result;
    try {
        ReplaySession session(SessionOptions(options, levelFile, seed), app);
        result = PlayOn(session, true, options, LevelNumberOfFile(levelFile), level, seed, botSeed);
    } catch (const std::exception& e) {
        result.Seed = seed;
        result.Result = SimPlayResult::Outcome::Failed;
        result.Error = std::string("setting the level up: ") + e.what();
    }
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

void SortSimPlays(std::vector<SimPlayResult>& plays) {
    std::sort(plays.begin(), plays.end(),
              [](const SimPlayResult& a, const SimPlayResult& b) { return std::tie(a.Level, a.Play) < std::tie(b.Level, b.Play); });
}

SimRun RunSimPlays(const SimOptions& options, const AppOptions& app) {
    if (options.LevelFiles.empty()) throw eng::Error("no level to play: give --level FILE or --levels DIR");
    if (options.ShardCount < 1 || options.ShardIndex < 0 || options.ShardIndex >= options.ShardCount)
        throw eng::Error("--shard must be K/N with 1 <= K <= N");
    if (options.Plays < 1) throw eng::Error("--plays must be at least 1");
    if (options.Threads < 0) throw eng::Error("--threads must be 0 (every core) or more");
    if (!(options.Step > 0) || !(options.Step <= kMaxPlayStep))
        throw eng::Error("--step must be more than 0 and at most " + ShortNumber(kMaxPlayStep) + " seconds, found " + ShortNumber(options.Step));

    // Every level is read and checked before the first play: a bad file stops the run at once.
    std::vector<std::shared_ptr<LevelMeta>> levels;
    {
        ReplaySession reader(SessionOptions(options, options.LevelFiles.front(), options.Seed), app);
        for (const auto& file : options.LevelFiles) levels.push_back(reader.ReadLevel(file));
    }
    if (options.MoveLimit) {
        if (*options.MoveLimit < 1) throw eng::Error("the move limit must be at least 1");
        for (auto& level : levels) level->RestrictionValue = *options.MoveLimit;
    }

    const size_t perLevel = static_cast<size_t>(options.Plays);
    const size_t total = levels.size() * perLevel;
    const size_t shard = static_cast<size_t>(options.ShardIndex), shards = static_cast<size_t>(options.ShardCount);
    // The shard's plays are the run's plays shard, shard + shards, ...
    const size_t count = shard < total ? (total - shard + shards - 1) / shards : 0;
    int threads = options.Threads > 0 ? options.Threads : static_cast<int>(std::thread::hardware_concurrency());
    threads = static_cast<int>(std::clamp<size_t>(static_cast<size_t>(std::max(threads, 1)), 1, std::max<size_t>(count, 1)));

    // Plays are handed out one at a time; each one's seed depends only on its place in the run.
    // Each thread counts its plays into a run of its own; the runs are added up at the end.
    std::vector<SimRun> parts(static_cast<size_t>(threads));
    std::vector<SimPlayResult> kept(options.KeepPlays ? count : 0);
    std::atomic<size_t> next{0};
    // The plays of each level still to come, for the progress of the run. The counts are told one
    // play at a time, so that the plays and the levels done always agree.
    std::vector<size_t> toCome(levels.size());
    for (size_t k = 0; k < count; ++k) ++toCome[(shard + k * shards) / perLevel];
    long long playsDone = 0, levelsDone = std::count(toCome.begin(), toCome.end(), 0u);
    std::mutex counting;
    auto done = [&](size_t level) {
        if (!options.Progress) return;
        std::lock_guard lock(counting);
        if (--toCome[level] == 0) ++levelsDone;
        options.Progress({++playsDone, static_cast<long long>(count), "plays",
                          std::pair<long long, long long>(levelsDone, static_cast<long long>(levels.size()))});
    };
    auto work = [&](SimRun& part) {
        SimWorker worker(options, app);
        for (size_t k = next++; k < count; k = next++) {
            const size_t i = shard + k * shards;
            const size_t level = i / perLevel;
            const int play = static_cast<int>(i % perLevel);
            const uint64_t seed = SimPlaySeed(options.Seed, level, play);
            SimPlayResult r = worker.Play(options.LevelFiles[level], *levels[level], seed, SimBotSeed(seed));
            r.Level = level;
            r.Play = play;
            if (options.KeepPlays) kept[k] = r;
            part.Add(std::move(r), false);
            done(level);
        }
    };
    const auto started = std::chrono::steady_clock::now();
    if (threads == 1) {
        work(parts[0]);
    } else {
        std::vector<std::thread> pool;
        for (auto& part : parts) pool.emplace_back(work, std::ref(part));
        for (auto& t : pool) t.join();
    }
    SimRun run;
    run.Threads = threads;
    run.Levels.resize(levels.size());
    for (SimRun& part : parts) {
        for (size_t l = 0; l < part.Levels.size(); ++l) run.Levels[l].Merge(part.Levels[l]);
        for (auto& f : part.Failures) run.Failures.push_back(std::move(f));
    }
    SortSimPlays(run.Failures);
    run.Plays = std::move(kept);
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return run;
}

std::string SimReplayScript(const SimOptions& options, const SimPlayResult& play) {
    std::ostringstream out;
    out << "# match2 replay --level " << options.LevelFiles.at(play.Level) << " --seed " << play.Seed << " --step "
        << ShortNumber(options.Step);
    if (options.Mode != UiMode::Tests) out << " --mode " << SimModeName(options.Mode);
    if (!options.ConfigDir.empty()) out << " --config " << options.ConfigDir;
    out << " --script FILE\n";
    if (!play.Error.empty()) {
        // A logged exception carries its stack trace on further lines: each one stays a comment.
        std::istringstream lines(play.Error);
        for (std::string line; std::getline(lines, line);) out << "# " << line << "\n";
    }
    for (auto [x, y] : play.Taps) out << "tap " << x << " " << y << "\n";
    return out.str();
}

}  // namespace m2
