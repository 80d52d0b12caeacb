/*
 * Checks level files and reports what is wrong with them, as lines or JSON. The registered command
 * only stores a closure; when that runs, RunValidate calls ValidateLevels, which builds one
 * ReplaySession, gathers the files and passes each through CheckFile. When no files were named,
 * the folder as a whole is checked first: its numbering, its sibling's level count and the figure
 * in meta.json. Findings from both stages collect in one vector, which also decides between exit
 * codes 0 and 1.
 */
#include "commands/Validate.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "app/GameSettings.h"
#include "commands/Replay.h"
#include "core/Config.h"
#include "core/Json.h"
#include "core/LevelChecks.h"
#include "core/LevelMeta.h"
#include "core/Meta.h"
#include "core/ReleasedLevels.h"
#include "core/SaveLoad.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Storage.h"

namespace m2 {
namespace fs = std::filesystem;
namespace {

struct LevelFile {
    std::string Path;  // as printed
    std::string Name;  // without extension
};

// The level files of the folder, by name: the --config folder, else the packaged one (by default
// the mode's).
std::vector<LevelFile> FolderLevels(const ValidateOptions& options, const AppOptions& app,
                                    const std::string& packaged = SaveLoad::ConfigFolder()) {
    std::vector<LevelFile> files;
    if (!options.ConfigDir.empty()) {
        const fs::path dir = fs::path(options.ConfigDir) / "Levels";
        // The last five characters are ".json", so "0001.json" gives the name "0001".
        for (const std::string& name : eng::Storage::ListFiles(dir, ".json"))
            files.push_back({(dir / name).string(), name.substr(0, name.size() - 5)});
    } else {
        eng::Resources resources(app.ContentRoots.empty() ? eng::Resources::DefaultRoots() : app.ContentRoots);
        for (const auto& entry : resources.List(packaged + "Levels"))
            if (entry.Extension == ".json") files.push_back({entry.File.string(), entry.Name});
    }
    // Names compare as text, which is number order only while they are zero-padded: "0002" comes
    // before "0010", but "10" would come before "9".
    std::sort(files.begin(), files.end(), [](const LevelFile& a, const LevelFile& b) { return a.Name < b.Name; });
    return files;
}

// "<file>: reason" without the file, which every line already starts with.
std::string WithoutFile(const std::string& message, const std::string& file) {
    const std::string lead = file + ": ";
    // rfind with position 0 can match only at the very start, so a file name quoted later in the
    // message stays. With the file "a.json", "a.json: bad key" becomes "bad key".
    return message.rfind(lead, 0) == 0 ? message.substr(lead.size()) : message;
}

std::vector<std::string> LevelNames(const std::vector<LevelFile>& files) {
    std::vector<std::string> names;
    for (const LevelFile& f : files) names.push_back(f.Name);
    return names;
}

// The other configuration folder of the pair (v and v2) beside a --config folder, when there is one.
std::optional<ValidateOptions> OtherFolder(const ValidateOptions& options) {
    ValidateOptions other = options;
    fs::path dir = fs::path(options.ConfigDir).lexically_normal();
    // A trailing slash leaves an empty last component, so "x/v/Configs/" is stepped back to
    // "x/v/Configs" before the names are compared.
    if (!dir.has_filename()) dir = dir.parent_path();
    const std::string generation = dir.parent_path().filename().string();
    if (dir.filename() != "Configs" || (generation != "v" && generation != "v2")) return std::nullopt;
    // "x/v/Configs" leads to "x/v2/Configs" and the reverse. A sibling without a Levels folder
    // counts as absent, and the comparison is then skipped.
    const fs::path sibling = dir.parent_path().parent_path() / (generation == "v" ? "v2" : "v") / "Configs";
    if (!fs::is_directory(sibling / "Levels")) return std::nullopt;
    other.ConfigDir = sibling.string();
    return other;
}

// The released levels are the level files numbered from 0001.json without a gap: a numbered file
// no level number reaches is never played, the economy file's figure, when it gives one, must
// agree, and both configuration folders must release the same levels.
void CheckReleasedLevels(const ValidateOptions& options, const AppOptions& app, const std::vector<LevelFile>& files,
                         std::vector<ValidateProblem>& problems) {
    const ReleasedLevels released = ReleasedLevels::Of(LevelNames(files));
    const std::string levelsFolder =
        options.ConfigDir.empty() ? SaveLoad::ConfigFolder() + "Levels" : (fs::path(options.ConfigDir) / "Levels").string();
    if (released.Count == 0) problems.push_back({levelsFolder, "Levels", "no level file (0001.json and on)"});
    for (const LevelFile& f : files)
        if (std::find(released.NeverPlayed.begin(), released.NeverPlayed.end(), f.Name) != released.NeverPlayed.end())
            problems.push_back({f.Path, f.Name, "the file is never played: " + released.NeverPlayedReason()});

    // The packaged folders are checked against each other, a --config folder against its sibling.
    std::optional<ValidateOptions> other = options.ConfigDir.empty() ? options : OtherFolder(options);
    if (other) {
        // Matters only for packaged folders, where the copied options have an empty ConfigDir and
        // cannot tell the two apart; the prefix handed to FolderLevels selects the other one.
        const std::string otherPackaged = SaveLoad::ConfigFolder() == "v/Configs/" ? "v2/Configs/" : "v/Configs/";
        const std::string otherFolder =
            other->ConfigDir.empty() ? otherPackaged + "Levels" : (fs::path(other->ConfigDir) / "Levels").string();
        // Comparing counts is enough to compare the level numbers, since each count stands for
        // levels 1 to N without a gap: 120 here against 118 there means 119 and 120 are released
        // on one side only.
        const int otherCount = ReleasedLevels::Of(LevelNames(FolderLevels(*other, app, otherPackaged))).Count;
        if (otherCount != released.Count)
            problems.push_back({levelsFolder, "Levels", "holds levels 1 to " + std::to_string(released.Count) + ", " + otherFolder +
                                                            " levels 1 to " + std::to_string(otherCount) +
                                                            ": both configuration folders must hold the same levels"});
    }

    std::optional<std::string> text;
    std::string metaFile;
    if (!options.ConfigDir.empty()) {
        metaFile = (fs::path(options.ConfigDir) / "meta.json").string();
        text = eng::Storage::ReadText(metaFile);
    } else {
        eng::Resources resources(app.ContentRoots.empty() ? eng::Resources::DefaultRoots() : app.ContentRoots);
        metaFile = SaveLoad::ConfigFolder() + "meta.json";
        text = resources.LoadText(SaveLoad::ConfigFolder() + "meta");
    }
    if (!text) {
        problems.push_back({metaFile, "meta", "the file is missing"});
        return;
    }
    Meta meta;
    try {
        meta = ParseJson<Meta>(*text, metaFile);
    } catch (const eng::Error& e) {
        problems.push_back({metaFile, "meta", WithoutFile(e.what(), metaFile)});
        return;
    }
    if (std::string figure = released.FigureProblem(meta.ReleaseLevelsCount, "Levels"); !figure.empty())
        problems.push_back({metaFile, "meta", figure});
}

// The level's own problems; with none, the board is filled as a level start fills it.
void CheckFile(const LevelFile& file, ReplaySession& session, std::vector<ValidateProblem>& problems) {
    auto report = [&](const std::string& problem) { problems.push_back({file.Path, file.Name, problem}); };
    std::shared_ptr<LevelMeta> level;
    // An unreadable file, a parse error and a null level all leave through the same catch, which
    // is why the texts thrown here carry the path lead that WithoutFile strips.
    try {
        auto text = eng::Storage::ReadText(file.Path);
        if (!text) throw eng::Error(file.Path + ": the file cannot be read");
        level = ParseJson<std::shared_ptr<LevelMeta>>(*text, file.Path);
        if (!level) throw eng::Error(file.Path + ": the file holds no level");
    } catch (const eng::Error& e) {
        report(WithoutFile(e.what(), file.Path));
        return;
    }
    const std::vector<std::string> found = LevelChecks::Check(*level, session.Catalogues());
    for (const std::string& p : found) report(p);
    // The board is filled only for a level that passed the checks, so one fault is not reported
    // again as a failed fill.
    if (!found.empty()) return;
    // A fill can fail through errors the session gathered or through an exception. Catching
    // std::exception, wider than the catch above, makes either one this file's problem and lets
    // the caller's loop go on.
    try {
        session.Start(level, LevelNumberOfFile(file.Path));
        for (const std::string& e : session.TakeErrors()) report("the board cannot be filled: " + e);
    } catch (const std::exception& e) {
        report(std::string("the board cannot be filled: ") + e.what());
    }
}

}  // namespace

UiMode ConfigFolderMode(const std::string& configDir, const std::string& mode) {
    if (!mode.empty()) {
        auto parsed = GameSettings::ParseMode(mode);
        if (!parsed) throw eng::Error("--mode: \"" + mode + "\" is not tests, dev or prod");
        return *parsed;
    }
    // Works on the path text alone: "x/v/Configs/" gives Dev, while "x/v2/Configs" and an empty
    // string, which has no name to match, give Tests.
    fs::path dir = fs::path(configDir).lexically_normal();
    if (!dir.has_filename()) dir = dir.parent_path();
    return dir.filename() == "Configs" && dir.parent_path().filename() == "v" ? UiMode::Dev : UiMode::Tests;
}

std::vector<ValidateProblem> ValidateLevels(const ValidateOptions& options, const AppOptions& app, ProgressLine* progress) {
    ReplayOptions replay;
    replay.ConfigDir = options.ConfigDir;
    replay.Mode = ConfigFolderMode(options.ConfigDir, options.Mode);
    replay.Looks = false;
    replay.KeepEvents = false;
    // One session, with its catalogues, is shared by all the files. A failure to build it is not
    // caught here: it reaches RunValidate, which returns 2.
    ReplaySession session(replay, app);

    std::vector<ValidateProblem> problems;
    std::vector<LevelFile> files;
    // Folder-wide checks need the full listing: counted over a few named files, such as 0007.json
    // alone, the numbering would seem to have gaps.
    if (options.Files.empty()) {
        files = FolderLevels(options, app);
        CheckReleasedLevels(options, app, files, problems);
    } else {
        for (const std::string& f : options.Files) files.push_back({f, fs::path(f).stem().string()});
    }
    for (size_t i = 0; i < files.size(); ++i) {
        CheckFile(files[i], session, problems);
        if (progress) progress->Update({static_cast<long long>(i + 1), static_cast<long long>(files.size()), "levels", std::nullopt});
    }
    return problems;
}

int RunValidate(const ValidateOptions& options, const AppOptions& app, std::ostream& out, std::ostream& err, ProgressLine* progress) {
    eng::Log::SetConsoleLevel(eng::LogLevel::Warning);
    std::vector<ValidateProblem> problems;
    try {
        problems = ValidateLevels(options, app, progress);
        // The progress line is cleared on both paths before any result or error text is written,
        // so that the text does not run into it.
        if (progress) progress->Clear();
    } catch (const std::exception& e) {
        if (progress) progress->Clear();
        err << "match2 validate: " << ErrorText(e) << "\n";
        return 2;
    }
    if (options.Json) {
        // Starting from an array makes a run without problems print [] instead of null.
        Json list = Json::array();
        for (const ValidateProblem& p : problems) list.push_back(Json{{"file", p.File}, {"level", p.Level}, {"problem", p.Problem}});
        out << list.dump(2) << "\n";
    } else {
        for (const ValidateProblem& p : problems) out << p.File << ": " << p.Problem << "\n";
    }
    return problems.empty() ? 0 : 1;
}

void AddValidateCommand(CLI::App& app, const AppOptions& options, CommandRunner& run) {
    // CLI11 writes the parsed values into this object after the function has returned, so the
    // callback and the stored closure share its ownership. `options` and `run` are captured by
    // reference and must outlive parsing, and `options` the run as well.
    auto opts = std::make_shared<ValidateOptions>();
    auto* cmd = app.add_subcommand("validate", "Check every level of a configuration folder (or the given files); exit 1 on any problem");
    cmd->add_option("--config", opts->ConfigDir, "The configuration folder (default: the packaged one of the mode)")->type_name("DIR");
    cmd->add_option("--mode", opts->Mode, "Presentation mode: tests, dev or prod (default: dev for a \"v/Configs\" folder, else tests)")
        ->check(CLI::IsMember({"tests", "dev", "prod"}));
    cmd->add_flag("--json", opts->Json, "Print the problems as a JSON list of {\"file\", \"level\", \"problem\"}");
    cmd->add_flag("--quiet", opts->Quiet, "Draw no progress line on standard error (none is drawn when it is not a terminal)");
    cmd->add_option("files", opts->Files, "Level files to check instead of the folder's")->type_name("FILE");
    // Parsing only assigns the work to `run`; no level is checked until the caller invokes it.
    cmd->callback([opts, &options, &run] {
        run = [opts, &options] {
            ProgressLine progress(std::cerr, ProgressLine::Wanted(opts->Quiet), "match2 validate: ");
            return RunValidate(*opts, options, std::cout, std::cerr, &progress);
        };
    });
}

}  // namespace m2
