/*
 * Reads the JSON reports that the shards of one run printed and adds them up into a single SimRun.
 * Each file is parsed, its options are read back from "run" and "levels", and its tallies and
 * failed plays are folded into the merged run. The first file sets the options and the number of
 * shards; the files after it must agree with them. Once the files are read, each shard must have
 * turned up once. The result then goes through the same summary and printing code as an unsplit
 * run.
 */
#include "commands/SimMerge.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "commands/ReplayScript.h"
#include "commands/SimBot.h"
#include "commands/SimReport.h"
#include "core/Json.h"
#include "engine/Error.h"
#include "engine/Storage.h"

namespace m2 {
namespace {

// One report being read: every failure to read it names its file and the key.
class ReportReader {
public:
    // Keeps a reference to the parsed JSON, so the root must outlive the reader.
    ReportReader(std::string file, const Json& root) : _file(std::move(file)), _root(root) {}

    const Json& At(const Json& j, const std::string& key, const std::string& path) const {
        // The lookup below is on a const object and cannot add a missing key, so the key has to be
        // checked first.
        if (!j.is_object() || !j.contains(key)) Fail(path + key, "missing");
        return j[key];
    }
    template <class T>
    T Get(const Json& j, const std::string& key, const std::string& path) const {
        const Json& v = At(j, key, path);
        try {
            return v.get<T>();
        } catch (const std::exception&) {
            // Fail never returns, which is why nothing has to be returned after the catch.
            Fail(path + key, "has the wrong type");
        }
    }
    [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
        throw eng::Error(_file + ": " + key + " " + what);
    }
    const Json& Root() const { return _root; }
    const std::string& File() const { return _file; }

private:
    std::string _file;
    const Json& _root;
};

// Reads back the object that SimTallyJson writes, so the key names here and there have to change
// together.
SimLevelTally ReadTally(const ReportReader& r, const Json& j, const std::string& path) {
    SimLevelTally t;
    t.Plays = r.Get<int>(j, "plays", path);
    t.Wins = r.Get<int>(j, "wins", path);
    t.Losses = r.Get<int>(j, "losses", path);
    t.Failed = r.Get<int>(j, "failed", path);
    t.Capped = r.Get<int>(j, "capped", path);
    t.MovesLeftAtWins = r.Get<long long>(j, "movesLeftAtWins", path);
    t.Reshuffles = r.Get<long long>(j, "reshuffles", path);
    t.Taps = r.Get<long long>(j, "taps", path);
    // Pairs of value and count. Adding instead of assigning means that a value listed twice keeps
    // both counts.
    for (const auto& pair : r.Get<std::vector<std::pair<int, int>>>(j, "ranked", path)) t.Ranked[pair.first] += pair.second;
    // An array of pairs keeps the order of the targets, which SimLevelTally::Merge compares
    // position by position.
    t.TargetsLeftAtLosses = r.Get<std::vector<std::pair<std::string, long long>>>(j, "targetsLeftAtLosses", path);
    // With 10 plays, 6 wins, 3 losses and 1 failure pass, while 6, 3 and 0 are refused. Capped
    // stays out of the sum because a capped play is already counted as a loss.
    if (t.Plays < 0 || t.Wins < 0 || t.Losses < 0 || t.Failed < 0 || t.Wins + t.Losses + t.Failed != t.Plays)
        r.Fail(path + "plays", "does not add up to its wins, losses and failed plays");
    return t;
}

// Turns a failed play as SimPlayJson writes it back into a SimPlayResult. The report names the
// level, while the result holds its index, so the name is looked up in the report's own list. That
// index also fits the merged run, since its shards must have the same list.
SimPlayResult ReadFailure(const ReportReader& r, const Json& j, const std::string& path, const std::vector<std::string>& levels) {
    SimPlayResult p;
    const auto level = r.Get<std::string>(j, "level", path);
    const auto it = std::find(levels.begin(), levels.end(), level);
    if (it == levels.end()) r.Fail(path + "level", "names a level the report does not play: " + level);
    p.Level = static_cast<size_t>(it - levels.begin());
    p.Play = r.Get<int>(j, "play", path);
    p.Seed = r.Get<uint64_t>(j, "seed", path);
    // The outcome is not read from the report: its "failures" list holds failed plays and nothing
    // else.
    p.Result = SimPlayResult::Outcome::Failed;
    p.Reshuffles = r.Get<int>(j, "reshuffles", path);
    p.Capped = r.Get<bool>(j, "capped", path);
    p.Error = r.Get<std::string>(j, "error", path);
    p.Seconds = r.Get<double>(j, "seconds", path);
    // The taps are one text such as "3,4 5,6". An error of the tap parser is raised again with the
    // file and the key in front.
    try {
        for (const ReplayAction& a : ParseReplayTaps(r.Get<std::string>(j, "taps", path))) p.Taps.emplace_back(a.x, a.y);
    } catch (const eng::Error& e) {
        r.Fail(path + "taps", e.what());
    }
    for (const auto& [id, count] : r.At(j, "targetsLeft", path).items()) p.TargetsLeft.emplace_back(id, count.get<int>());
    return p;
}

// The options a report was run with, as far as they shape its plays and its report.
SimOptions ReadOptions(const ReportReader& r) {
    const Json& run = r.At(r.Root(), "run", "");
    SimOptions o;
    for (const Json& level : r.At(r.Root(), "levels", "")) o.LevelFiles.push_back(r.Get<std::string>(level, "level", "levels[]."));
    const auto policy = ParseSimPolicy(r.Get<std::string>(run, "policy", "run."));
    if (!policy) r.Fail("run.policy", "is not a policy");
    o.Policy = *policy;
    const auto mode = ParseSimMode(r.Get<std::string>(run, "mode", "run."));
    if (!mode) r.Fail("run.mode", "is not a mode");
    o.Mode = *mode;
    o.Seed = r.Get<uint64_t>(run, "seed", "run.");
    o.Step = r.Get<double>(run, "step", "run.");
    o.ConfigDir = r.Get<std::string>(run, "config", "run.");
    o.Plays = r.Get<int>(run, "playsPerLevel", "run.");
    o.MaxTaps = r.Get<int>(run, "maxTaps", "run.");
    o.SettleLimit = r.Get<double>(run, "settleLimit", "run.");
    o.Looks = r.Get<bool>(run, "looks", "run.");
    // The report counts shards from 1 and the options from 0: [2, 4] becomes index 1 of 4. The
    // size is tested first, so the elements are not touched in a list that is too short.
    const auto shard = r.Get<std::vector<int>>(run, "shard", "run.");
    if (shard.size() != 2 || shard[1] < 1 || shard[0] < 1 || shard[0] > shard[1]) r.Fail("run.shard", "is not [K, N] with 1 <= K <= N");
    o.ShardIndex = shard[0] - 1;
    o.ShardCount = shard[1];
    return o;
}

// What two shards of one run must agree on.
std::string RunKey(const SimOptions& o) {
    // The shard's index is left out because it must differ: 1/4 and 2/4 match, 1/4 and 1/5 do not.
    // Threads and seconds may differ between shards as well.
    Json j{{"levels", o.LevelFiles}, {"policy", SimPolicyName(o.Policy)}, {"mode", SimModeName(o.Mode)},
           {"seed", o.Seed},          {"step", o.Step},                    {"config", o.ConfigDir},
           {"plays", o.Plays},        {"maxTaps", o.MaxTaps},              {"settleLimit", o.SettleLimit},
           {"looks", o.Looks},        {"shards", o.ShardCount}};
    return j.dump();
}

}  // namespace

// Works in one pass over the files and can raise at any of them; the merged run is returned after
// the last check, so a caller never gets a partial sum.
SimMergedRun MergeSimReports(const std::vector<std::string>& files) {
    if (files.empty()) throw eng::Error("no report to merge: give the shards' report files");
    SimMergedRun merged;
    // One slot per shard, holding the file that gave it; an empty slot is a shard not seen yet.
    std::vector<std::string> shardFiles;
    for (const std::string& file : files) {
        const auto text = eng::Storage::ReadText(file);
        if (!text) throw eng::Error(file + ": cannot read the file");
        Json root;
        try {
            root = Json::parse(*text);
        } catch (const std::exception& e) {
            throw eng::Error(file + ": not a JSON report: " + e.what());
        }
        const ReportReader r(file, root);
        const SimOptions o = ReadOptions(r);
        // True for the first file alone: a shard count is at least 1, so the slots are not empty
        // afterwards.
        if (shardFiles.empty()) {
            merged.Options = o;
            shardFiles.resize(static_cast<size_t>(o.ShardCount));
            merged.Run.Levels.resize(o.LevelFiles.size());
            // The shards' threads are added below, so the sum has to start from 0.
            merged.Run.Threads = 0;
        } else if (RunKey(o) != RunKey(merged.Options)) {
            throw eng::Error(file + ": a shard of another run than " + files.front() + " (levels, policy, seed, step or shards differ)");
        }
        std::string& seen = shardFiles[static_cast<size_t>(o.ShardIndex)];
        if (!seen.empty())
            throw eng::Error(file + ": shard " + std::to_string(o.ShardIndex + 1) + "/" + std::to_string(o.ShardCount) +
                             " is also " + seen);
        seen = file;
        const Json& levels = r.At(root, "levels", "");
        for (size_t i = 0; i < levels.size(); ++i) {
            const std::string path = "levels[" + std::to_string(i) + "].";
            try {
                // The index is in range because the key check has made the level lists equal.
                merged.Run.Levels[i].Merge(ReadTally(r, r.At(levels[i], "tally", path), path + "tally."));
            } catch (const eng::Error& e) {
                // Errors from ReadTally already begin with the file's name and pass unchanged.
                // Those from SimLevelTally::Merge, about differing targets, know no file and get
                // the file and key here.
                if (std::string(e.what()).rfind(file, 0) == 0) throw;
                r.Fail(path + "tally", e.what());
            }
        }
        const Json& failures = r.At(root, "failures", "");
        for (size_t i = 0; i < failures.size(); ++i)
            merged.Run.Failures.push_back(ReadFailure(r, failures[i], "failures[" + std::to_string(i) + "].", o.LevelFiles));
        const Json& run = r.At(root, "run", "");
        // Seconds and threads are sums over the shards: 10 s on 4 threads and 12 s on 4 give 22 s
        // on 8.
        merged.Run.Seconds += r.Get<double>(run, "seconds", "run.");
        merged.Run.Threads += r.Get<int>(run, "threads", "run.");
    }
    // This has to wait until the last file is read, as the shards may come in any order. The first
    // gap is named, counted from 1.
    for (size_t k = 0; k < shardFiles.size(); ++k)
        if (shardFiles[k].empty())
            throw eng::Error("shard " + std::to_string(k + 1) + "/" + std::to_string(shardFiles.size()) + " is missing");
    // Failures were collected file by file; sorting by level and play makes their order
    // independent of the order of the files.
    SortSimPlays(merged.Run.Failures);
    // The merged report is the report of the whole run.
    merged.Options.ShardIndex = 0;
    merged.Options.ShardCount = 1;
    return merged;
}

// Merging and summarizing finish before the first output, so bad input leaves `out` untouched and
// puts one message on `err`.
int RunSimMerge(const std::vector<std::string>& files, bool json, std::ostream& out, std::ostream& err) {
    try {
        const SimMergedRun m = MergeSimReports(files);
        const auto levels = SummarizeSimRun(m.Options, m.Run);
        if (json) out << SimReportJson(m.Options, m.Run, levels).dump() << "\n";
        else WriteSimReport(out, m.Options, m.Run, levels);
        // Failed plays still give a full report; they show in the exit code alone.
        return m.Run.Failures.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        err << "match2 sim-merge: " << ErrorText(e) << "\n";
        return 2;
    }
}

// The callback captures nothing, so it stays valid however long `run` keeps it.
void AddSimMergeCommand(CLI::App& app, CommandRunner& run) {
    AddFilesCommand(app, run, "sim-merge",
                    "Add up the reports of a run's shards (match2 sim --shard K/N --json) into the report the whole run prints",
                    "The shards' report files, every shard once", "Print one JSON object instead of the readable report",
                    [](const std::vector<std::string>& files, bool json) { return RunSimMerge(files, json, std::cout, std::cerr); });
}

}  // namespace m2
