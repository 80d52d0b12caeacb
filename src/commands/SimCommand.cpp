/*
 * Adds the `sim` subcommand and carries it from parsed arguments to a written report. Parsing only
 * fills a shared argument block and stores a runner; the work starts when that runner is called.
 * The runner turns the arguments into `SimOptions`, resolving the shard and the level list, then
 * hands over to `RunSim`, which plays, summarises and prints. Errors are thrown as exceptions and
 * become a message on the error stream and exit code 2 at two places: in the runner for bad
 * arguments, in `RunSim` for everything after.
 */
#include "commands/SimCommand.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "commands/SimReport.h"
#include "core/SaveLoad.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace m2 {
namespace {

// The comparison is exact, so `a.JSON` is passed over.
bool IsJson(const std::filesystem::path& p) { return p.extension() == ".json"; }

}  // namespace

// Tries three places in order and takes the first that applies: `dir` as given, `dir` under
// `configDir`, then the packaged configuration. The last is tried only when no `configDir` was
// named, so a mistyped folder of an explicit configuration ends in the error below and never falls
// back to packaged levels. Subfolders are not entered.
std::vector<std::string> ListSimLevels(const std::string& dir, const std::string& configDir, UiMode mode, const AppOptions& app) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    auto listFolder = [&files](const fs::path& folder) {
        for (const auto& e : fs::directory_iterator(folder))
            if (e.is_regular_file() && IsJson(e.path())) files.push_back(e.path().string());
        // Directory iteration has no set order. Sorting makes the list the same on each run; it
        // goes by text, so `10.json` comes before `2.json`.
        std::sort(files.begin(), files.end());
    };
    // With an error code, `is_directory` answers false for a path it cannot examine instead of
    // throwing, so the next place gets its turn.
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
        listFolder(dir);
    } else if (fs::path(dir).is_relative() && !configDir.empty() && fs::is_directory(fs::path(configDir) / dir, ec)) {
        listFolder(fs::path(configDir) / dir);
    } else if (fs::path(dir).is_relative() && configDir.empty()) {
        // A folder of the packaged configuration, named the way the replay names its levels.
        app.CheckFolders();
        const eng::Resources resources(app.ContentRoots.empty() ? eng::Resources::DefaultRoots() : app.ContentRoots);
        const std::string base = mode == UiMode::Tests ? "v2/Configs/" : "v/Configs/";
        // `Levels/` and `Levels` must give the same names: both become `Levels/1.json`, without a
        // doubled slash. The names leave out `base`, which serves only for the listing.
        std::string folder = dir;
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        for (const auto& e : resources.List(base + folder))
            if (e.Extension == ".json") files.push_back(folder + "/" + e.Name + ".json");
    }
    if (files.empty()) throw eng::Error("--levels " + dir + ": no level files there");
    return files;
}

// Log output to the console is off for as long as the object lives, also when an exception ends
// its scope. The state is not counted or remembered: the destructor switches the console on
// whatever it was before, so these objects should not be nested.
QuietConsole::QuietConsole() { eng::Log::SetConsoleEnabled(false); }
QuietConsole::~QuietConsole() { eng::Log::SetConsoleEnabled(true); }

// Turns the 1-based K/N of the command line into a 0-based index and a count: `3/8` gives {2, 8}.
std::pair<int, int> ParseSimShard(const std::string& text) {
    const size_t slash = text.find('/');
    int k = 0, n = 0;
    try {
        size_t used = 0;
        if (slash == std::string::npos) throw std::invalid_argument("no slash");
        k = std::stoi(text.substr(0, slash), &used);
        // `stoi` stops quietly at the first character it cannot use, so the length it consumed is
        // compared with the whole part. For `3/8x` the second part has two characters but only one
        // is used, and the text is refused.
        if (used != slash) throw std::invalid_argument("K");
        n = std::stoi(text.substr(slash + 1), &used);
        if (used != text.size() - slash - 1) throw std::invalid_argument("N");
    } catch (const std::exception&) {
        throw eng::Error("--shard " + text + ": expected K/N, two whole numbers such as 3/8");
    }
    if (n < 1 || k < 1 || k > n) throw eng::Error("--shard " + text + ": K must lie between 1 and N");
    return {k - 1, n};
}

// Returns 0 when every play went through, 1 when the run has failures (the report is still
// written), and 2 when an exception stopped it.
int RunSim(const SimOptions& options, const AppOptions& app, const std::string& jsonlFile, bool json, std::ostream& out,
           std::ostream& err, ProgressLine* progress) {
    try {
        std::unique_ptr<std::ofstream> jsonl;
        if (!jsonlFile.empty()) {
            // Opened before the plays so that a bad path is known before the time is spent.
            jsonl = std::make_unique<std::ofstream>(jsonlFile, std::ios::binary | std::ios::trunc);
            if (!*jsonl) throw eng::Error("--jsonl " + jsonlFile + ": cannot write the file");
        }
        SimRun run;
        {
            // The inner block ends the silence as soon as the plays are done, before any report is
            // written.
            QuietConsole quiet;
            // The changes go into a copy; the summary and the reports below still read the
            // caller's options.
            SimOptions o = options;
            // Each play's own record is kept only for the lines that print it.
            o.KeepPlays = static_cast<bool>(jsonl);
            // Without a line to draw the plays are not counted at all.
            if (progress && progress->Shown()) o.Progress = [progress](const ProgressCounts& c) { progress->Update(c); };
            run = RunSimPlays(o, app);
        }
        // The progress line has to be gone before the report is printed, or the two could mix on a
        // terminal.
        if (progress) progress->Clear();
        const auto levels = SummarizeSimRun(options, run);
        if (jsonl) {
            for (const auto& p : run.Plays) *jsonl << SimPlayJson(options, p).dump() << "\n";
            // Writes are buffered, so a full disk may show only here. Flushing before the test
            // keeps a truncated file from passing as success.
            jsonl->flush();
            if (!*jsonl) throw eng::Error("--jsonl " + jsonlFile + ": writing the file failed");
        }
        if (json) out << SimReportJson(options, run, levels).dump() << "\n";
        else WriteSimReport(out, options, run, levels);
        return run.Failures.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        if (progress) progress->Clear();
        err << "match2 sim: " << ErrorText(e) << "\n";
        return 2;
    }
}

void AddSimCommand(CLI::App& app, const AppOptions& options, CommandRunner& run) {
    struct Args {
        SimOptions Sim;
        std::string Level, Levels, Mode = "tests", Policy = "smart", Jsonl, Shard;
        bool Json = false;
        bool EveryFrame = false;
        bool Quiet = false;
    };
    // The parser keeps references to these fields and fills them after this function has returned,
    // so the block is shared with the callbacks that outlive it. `options` and `run` are captured
    // by reference and must live until the runner has finished.
    auto args = std::make_shared<Args>();
    auto* cmd = app.add_subcommand("sim", "Play levels headless with a bot many times and report how hard they are");
    auto* level = cmd->add_option("--level", args->Level, "One level file (a path, or a path inside the configuration folder)")
                      ->type_name("FILE");
    auto* levels = cmd->add_option("--levels", args->Levels, "Every level file of a folder (on disk, or inside the configuration folder)")
                       ->type_name("DIR");
    // Giving both is refused while parsing; giving neither is caught in the runner.
    level->excludes(levels);
    cmd->add_option("--config", args->Sim.ConfigDir, "The configuration folder (default: the packaged one of the mode)")->type_name("DIR");
    cmd->add_option("--mode", args->Mode, "Presentation mode: tests, dev or prod")->check(CLI::IsMember({"tests", "dev", "prod"}));
    // The ranges are checked with the other options, in words (a validator here would print its
    // bounds as numbers of hundreds of digits).
    cmd->add_option("--plays", args->Sim.Plays, "Plays per level (at least 1)")->type_name("N")->capture_default_str();
    cmd->add_option("--policy", args->Policy, "The bot: random, greedy or smart")
        ->check(CLI::IsMember({"random", "greedy", "smart"}))
        ->capture_default_str();
    cmd->add_option("--threads", args->Sim.Threads, "Threads (default 0: every core)")->type_name("N");
    cmd->add_option("--seed", args->Sim.Seed, "Seed of the run: its plays are the same whatever the thread count")->capture_default_str();
    cmd->add_option("--step", args->Sim.Step, "Frame step in seconds (default: the game's 1/60 s, the largest step that keeps every play's events in their order; up to 0.2 s gives the same boards, faster)")
        ->type_name("SECONDS")
        ->capture_default_str();
    cmd->add_option("--jsonl", args->Jsonl, "Write one JSON line per play to this file")->type_name("FILE");
    cmd->add_flag("--json", args->Json, "Print one JSON object instead of the readable report");
    cmd->add_flag("--every-frame", args->EveryFrame, "Run every frame, even those in which nothing can happen (the plays are the same)");
    cmd->add_option("--shard", args->Shard,
                    "Play only the K-th of N disjoint slices of the run's plays (1 <= K <= N); `match2 sim-merge` adds the "
                    "shards' --json reports up to the report of the whole run")
        ->type_name("K/N");
    cmd->add_flag("--quiet", args->Quiet, "Draw no progress line on standard error (none is drawn when it is not a terminal)");
    cmd->add_flag("--looks", args->Sim.Looks, "Also do the work done only for the looks, as a window does (the plays are the same)");
    cmd->callback([args, &options, &run] {
        run = [args, &options] {
            SimOptions o = args->Sim;
            o.SkipFrames = !args->EveryFrame;
            o.Mode = args->Mode == "dev" ? UiMode::Dev : args->Mode == "prod" ? UiMode::Prod : UiMode::Tests;
            // Dereferenced without a test because `IsMember` above admits only names that
            // `ParseSimPolicy` knows. A new policy name has to be added in both places.
            o.Policy = *ParseSimPolicy(args->Policy);
            try {
                if (!args->Shard.empty()) std::tie(o.ShardIndex, o.ShardCount) = ParseSimShard(args->Shard);
                if (!args->Level.empty()) o.LevelFiles = {args->Level};
                else if (!args->Levels.empty()) o.LevelFiles = ListSimLevels(args->Levels, o.ConfigDir, o.Mode, options);
                else throw eng::Error("give --level FILE or --levels DIR");
            } catch (const std::exception& e) {
                std::cerr << "match2 sim: " << ErrorText(e) << "\n";
                return 2;
            }
            // Progress and errors go to standard error, so standard output carries only the report
            // and `--json` can be piped.
            ProgressLine progress(std::cerr, ProgressLine::Wanted(args->Quiet), "match2 sim: ");
            return RunSim(o, options, args->Jsonl, args->Json, std::cout, std::cerr, &progress);
        };
    });
}

}  // namespace m2
