/*
 * Finds the smallest move limit at which a bot wins a wanted share of one level's plays, and can
 * write that limit into the level file. The command setup fills a set of options and leaves a
 * runner behind; the runner starts the search, prints the limits tried in order of moves and, when
 * asked, patches the file. Each probe of the search plays a whole batch at one limit and records
 * its summary, and the table and the final answer are read from those records. Errors travel as
 * exceptions up to RunTune, which turns them into a message and exit code 2.
 */
#include "commands/SimTune.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "commands/Replay.h"
#include "commands/SimBot.h"
#include "commands/SimCommand.h"
#include "core/Json.h"
#include "core/LevelMeta.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Storage.h"

namespace m2 {
namespace {

// Rounds to one decimal for display only: 0.6996 prints as 70.0%, yet the search compares the
// unrounded rate and counts it as missing 0.7.
std::string Percent(double v) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(1) << 100 * v << "%";
    return s.str();
}

// The path as given wins over the configuration folders. A relative path is then looked up in
// ConfigDir alone when that is set, otherwise in the mode's folder under each content root, where
// the first hit is taken. An absolute path gets no second lookup.
std::filesystem::path LevelFileOnDisk(const TuneOptions& options, const AppOptions& app) {
    namespace fs = std::filesystem;
    const fs::path given = options.Sim.LevelFiles.front();
    std::error_code ec;
    // With the error_code overload, a path that cannot be examined counts as not found, so the
    // lookup goes on instead of throwing.
    if (fs::is_regular_file(given, ec)) return given;
    if (given.is_relative()) {
        if (!options.Sim.ConfigDir.empty()) {
            if (fs::is_regular_file(fs::path(options.Sim.ConfigDir) / given, ec)) return fs::path(options.Sim.ConfigDir) / given;
        } else {
            const std::string base = options.Sim.Mode == UiMode::Tests ? "v2/Configs/" : "v/Configs/";
            for (const auto& root : app.ContentRoots.empty() ? eng::Resources::DefaultRoots() : app.ContentRoots)
                if (fs::is_regular_file(root / base / given, ec)) return root / base / given;
        }
    }
    throw eng::Error(given.string() + ": file not found");
}

}  // namespace

// The pointer leads into Tried, so it holds only while the result lives and Tried is unchanged. A
// limit the search skipped gives nullptr.
const TuneStep* TuneResult::At(int moves) const {
    for (const TuneStep& s : Tried)
        if (s.Moves == moves) return &s;
    return nullptr;
}

TuneResult TuneMoveLimit(const TuneOptions& options, const AppOptions& app, ProgressLine* progress) {
    if (options.Sim.LevelFiles.size() != 1) throw eng::Error("give one level: --level FILE");
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(options.WinRate > 0 && options.WinRate <= 1)) throw eng::Error("--win-rate must lie in (0, 1]");
    if (options.MaxMoves < 1) throw eng::Error("--max-moves must be at least 1");
    int start = 0;
    {
        ReplayOptions r;
        r.LevelFile = options.Sim.LevelFiles.front();
        r.ConfigDir = options.Sim.ConfigDir;
        r.Mode = options.Sim.Mode;
        ReplaySession reader(r, app);
        const auto level = reader.ReadLevel(r.LevelFile);
        if (level->RestrictionType != "moves")
            throw eng::Error(r.LevelFile + ": RestrictionType is \"" + level->RestrictionType + "\", not \"moves\": no move limit to tune");
        // A level limit outside the searched range is pulled into it, so 0 starts at 1 and 800
        // with MaxMoves 500 starts at 500.
        start = std::clamp(level->RestrictionValue, 1, options.MaxMoves);
    }

    TuneResult result;
    // Plays the batch at one limit and appends its summary to result.Tried, so each call also adds
    // a row to the table. A rate equal to the wanted one counts as reaching it.
    auto reaches = [&](int moves) {
        SimOptions o = options.Sim;
        o.MoveLimit = moves;
        o.KeepPlays = false;
        if (progress && progress->Shown()) {
            progress->SetPrefix("match2 tune: try " + std::to_string(result.Tried.size() + 1) + ", " + std::to_string(moves) + " moves: ");
            progress->Restart();
            o.Progress = [progress](ProgressCounts c) {
                // The counts arrive by value, so clearing the level part changes only what is
                // drawn here.
                c.Levels.reset();  // one level
                progress->Update(c);
            };
        }
        SimRun run;
        {
            QuietConsole quiet;
            run = RunSimPlays(o, app);
        }
        // One failed play ends the whole search. Failures are kept even with KeepPlays off, so the
        // play and its seed can still be named.
        if (!run.Failures.empty())
            throw eng::Error("at " + std::to_string(moves) + " moves play " + std::to_string(run.Failures.front().Play) + " (seed " +
                             std::to_string(run.Failures.front().Seed) + ") failed: " + run.Failures.front().Error);
        TuneStep step{moves, SummarizeSimRun(o, run).front()};
        result.Tried.push_back(step);
        return step.Summary.WinRate >= options.WinRate;
    };

    // Upwards from the level's own limit until one reaches the rate...
    int low = 0;  // the largest limit known to miss it (0: none tried)
    // From here on high is the next limit to try or one that reached the rate, and low is one that
    // missed it, or 0. The search relies on the win rate not falling as moves are added.
    int high = start;
    while (!reaches(high)) {
        low = high;
        if (high >= options.MaxMoves) return result;
        // The cap makes MaxMoves itself the last try: from 300 with MaxMoves 500 the next limit is
        // 500, not 600.
        high = std::min(options.MaxMoves, high * 2);
    }
    // ...or downwards from it, halving, until one misses it.
    if (low == 0) {
        // Runs only when the first try reached the rate. From 20, if 10 reaches and 5 misses, the
        // range left is 5 to 10. If even 1 reaches, low stays 0 and the bisection below has
        // nothing to do.
        while (high > 1) {
            const int down = high / 2;
            if (!reaches(down)) {
                low = down;
                break;
            }
            high = down;
        }
    }
    // Then between the two.
    while (high - low > 1) {
        // Lies strictly between the two, so no limit is played twice. With low 40 and high 80 it
        // tries 60; if that misses, 70 is next.
        const int mid = low + (high - low) / 2;
        if (reaches(mid)) high = mid;
        else low = mid;
    }
    // Here high has reached the rate, and high - 1 has missed it or is 0.
    result.Found = high;
    return result;
}

void WriteMoveLimit(const TuneOptions& options, const AppOptions& app, int moves) {
    const auto file = LevelFileOnDisk(options, app);
    const auto text = eng::Storage::ReadText(file);
    if (!text) throw eng::Error(file.string() + ": cannot read the file");
    // Only the number changes: the designer's layout, key order and spacing stay as they are.
    static const std::regex key(R"re(("RestrictionValue"\s*:\s*)(-?[0-9]+))re");
    const auto matches = std::distance(std::sregex_iterator(text->begin(), text->end(), key), std::sregex_iterator());
    if (matches != 1)
        throw eng::Error(file.string() + ": RestrictionValue appears " + std::to_string(matches) + " times, not once as a number");
    std::smatch m;
    std::regex_search(*text, m, key);
    // Splices around group 2 only: with 35 moves, "RestrictionValue": 20, becomes
    // "RestrictionValue": 35, and the text on both sides is copied as it was.
    const std::string changed = text->substr(0, static_cast<size_t>(m.position(2))) + std::to_string(moves) +
                                text->substr(static_cast<size_t>(m.position(2) + m.length(2)));
    // What is written must read back as the same level with only its limit changed.
    Json before, after;
    try {
        before = Json::parse(*text);
        after = Json::parse(changed);
    } catch (const std::exception& e) {
        throw eng::Error(file.string() + ": parse error: " + e.what());
    }
    before["RestrictionValue"] = moves;
    // Catches what the pattern cannot see. A key nested in another object leaves the top level of
    // the two different, and a value such as 20.5 would turn into 35.5, which is not 35.
    if (before != after) throw eng::Error(file.string() + ": RestrictionValue is not a key of the level itself");
    // Reached only after every check has passed, so a rejected file keeps its old text.
    eng::Storage::AtomicWrite(file, changed);
}

int RunTune(const TuneOptions& options, const AppOptions& app, std::ostream& out, std::ostream& err, ProgressLine* progress) {
    try {
        const TuneResult r = TuneMoveLimit(options, app, progress);
        if (progress) progress->Clear();
        // Sorts a copy, which leaves r.Tried in the order the limits were played.
        std::vector<TuneStep> table = r.Tried;
        std::sort(table.begin(), table.end(), [](const TuneStep& a, const TuneStep& b) { return a.Moves < b.Moves; });
        out << options.Sim.LevelFiles.front() << ": win rate " << Percent(options.WinRate) << " wanted, " << options.Sim.Plays
            << " plays a limit (policy " << SimPolicyName(options.Sim.Policy) << ", seed " << options.Sim.Seed << ")\n";
        out << "  moves   plays   wins   win rate   95% interval\n";
        for (const TuneStep& s : table) {
            const auto& v = s.Summary;
            out << "  " << std::setw(5) << s.Moves << "   " << std::setw(5) << v.Plays << "   " << std::setw(4) << v.Wins << "   "
                << std::setw(8) << Percent(v.WinRate) << "   " << Percent(v.WinRateLow) << " - " << Percent(v.WinRateHigh)
                << (r.Found && s.Moves == *r.Found ? "   <- found" : "") << "\n";
        }
        if (!r.Found) {
            out << "no move limit up to " << options.MaxMoves << " reaches " << Percent(options.WinRate) << "\n";
            return 1;
        }
        // Found is set only to a limit that was played, so At finds its step.
        const auto& found = r.At(*r.Found)->Summary;
        out << "found: " << *r.Found << " moves, win rate " << Percent(found.WinRate) << " (95%: " << Percent(found.WinRateLow) << " - "
            << Percent(found.WinRateHigh) << ")\n";
        // The table is already printed by now, so a failed write still returns 2 but leaves the
        // result readable.
        if (options.Write) {
            WriteMoveLimit(options, app, *r.Found);
            out << "written: RestrictionValue " << *r.Found << " in " << LevelFileOnDisk(options, app).string() << "\n";
        }
        return 0;
    } catch (const std::exception& e) {
        if (progress) progress->Clear();
        err << "match2 tune: " << ErrorText(e) << "\n";
        return 2;
    }
}

void AddTuneCommand(CLI::App& app, const AppOptions& options, CommandRunner& run) {
    struct Args {
        TuneOptions Tune;
        std::string Level, Mode = "tests", Policy = "smart";
        bool Quiet = false;
    };
    // The options write into these fields during parsing, after this function has returned, so the
    // callback and the runner share ownership of them.
    auto args = std::make_shared<Args>();
    // Set before the options are added, so that capture_default_str shows 200 in the help.
    args->Tune.Sim.Plays = 200;
    auto* cmd = app.add_subcommand("tune", "Find the smallest move limit of a level at which the bot wins at least a given share of its plays");
    cmd->add_option("--level", args->Level, "The level file (a path, or a path inside the configuration folder)")
        ->required()
        ->type_name("FILE");
    cmd->add_option("--win-rate", args->Tune.WinRate, "The share of plays to win, above 0 and at most 1 (0.7: 70%)")
        ->required();
    cmd->add_option("--policy", args->Policy, "The bot: random, greedy or smart")
        ->check(CLI::IsMember({"random", "greedy", "smart"}))
        ->capture_default_str();
    // The ranges are checked with the other options, in words.
    cmd->add_option("--plays", args->Tune.Sim.Plays, "Plays at each move limit tried (at least 1)")->type_name("N")->capture_default_str();
    cmd->add_option("--seed", args->Tune.Sim.Seed, "Seed of the plays (the same plays at every limit)")->capture_default_str();
    cmd->add_option("--threads", args->Tune.Sim.Threads, "Threads (default 0: every core)")->type_name("N");
    cmd->add_option("--max-moves", args->Tune.MaxMoves, "Give up above this many moves (at least 1)")->type_name("N")->capture_default_str();
    cmd->add_option("--config", args->Tune.Sim.ConfigDir, "The configuration folder (default: the packaged one of the mode)")->type_name("DIR");
    cmd->add_option("--mode", args->Mode, "Presentation mode: tests, dev or prod")->check(CLI::IsMember({"tests", "dev", "prod"}));
    cmd->add_flag("--quiet", args->Quiet, "Draw no progress line on standard error (none is drawn when it is not a terminal)");
    cmd->add_flag("--write", args->Tune.Write, "Store the limit found in the level file (nothing else of the file changes)");
    // Parsing only stores the runner; the search starts when the caller invokes run. Both options
    // and run are held by reference and must outlive that.
    cmd->callback([args, &options, &run] {
        run = [args, &options] {
            TuneOptions o = args->Tune;
            o.Sim.LevelFiles = {args->Level};
            // IsMember has already limited the mode and policy names, which is why the parsed
            // values are dereferenced without a check.
            o.Sim.Mode = *ParseSimMode(args->Mode);
            o.Sim.Policy = *ParseSimPolicy(args->Policy);
            // Progress goes to standard error, which keeps the table on standard output clear of
            // it when redirected.
            ProgressLine progress(std::cerr, ProgressLine::Wanted(args->Quiet), "match2 tune: ");
            return RunTune(o, options, std::cout, std::cerr, &progress);
        };
    });
}

}  // namespace m2
