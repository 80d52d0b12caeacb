/*
 * Builds the live events of a saved profile at a chosen instant by running the game without a
 * window, then prints them as a table or JSON. RunEvents checks the options, makes an
 * EventsSession, starts the game, enters the map and reads the states; when days are asked for, it
 * then walks the clock forward and reads a row per step. The session works on a temporary copy of
 * the profile, so the player's folder is written to just at the end, on request. The order
 * matters: the clock is set before the game starts, and MoveTo does not turn it back.
 */
#include "commands/EventsCommand.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "app/GameSettings.h"
#include "app/HeadlessGame.h"
#include "app/Match2Game.h"
#include "commands/Validate.h"
#include "core/Config.h"
#include "core/Json.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "events/EventStates.h"
#include "events/EventTicks.h"
#include "events/MetagameEventsSystem.h"
#include "platform/headless/HeadlessRunner.h"

namespace m2 {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxDays = 366;
constexpr int kMaxRows = 20000;
// Seconds the game runs, one frame each, to settle after the clock jumps (a window's end, then
// its cycle's end, then the next cycle's start).
constexpr int kSettleSeconds = 3;

fs::path TempFolder(const char* prefix) {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string, which
    // then holds the real path.
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw eng::Error("cannot make a temporary folder in " + fs::temp_directory_path().string());
    return pattern;
}

// The game of the storage folder, on a headless engine of its own: a copy of the profile in a
// temporary folder, the clock frozen at the instant, the packaged content under the designer's
// configuration folder.
class EventsSession {
public:
    EventsSession(const EventsOptions& options, const AppOptions& app, eng::UtcClock::TimePoint now) : _options(options), _app(app) {
        _storage = TempFolder("match2-events-");
        const fs::path from = StorageRoot();
        // The backup is copied along with the profile; a file that does not exist is skipped,
        // which for a new player leaves the folder empty.
        for (const char* name : {Config::ProfileFile, Config::ProfileBackupFile})
            if (eng::Storage::Exists(from / name)) eng::Storage::Copy(from / name, _storage / name, true);

        AppOptions local = app;
        local.StorageRoot = _storage;
        // An empty list stands for the engine's defaults, so they are spelled out before the
        // overlay goes in; otherwise the overlay would be the sole root. It goes first because the
        // first root that has a file wins.
        if (local.ContentRoots.empty()) local.ContentRoots = eng::Resources::DefaultRoots();
        if (!options.ConfigDir.empty()) local.ContentRoots.insert(local.ContentRoots.begin(), ConfigOverlay(options.ConfigDir));
        _engine = std::make_unique<eng::Engine>(local.EngineOptionsWithSeed(1));
        _engine->Clock().Set(now);
        // Hours may be fractional: 5.5 becomes 19800 seconds.
        if (options.UtcOffsetHours) _engine->Clock().SetLocalOffset(std::llround(*options.UtcOffsetHours * 3600));
        _runner = std::make_unique<eng::HeadlessRunner>(*_engine);
    }
    ~EventsSession() {
        // The game uses the runner and the engine, and the runner uses the engine, so they go in
        // that order, and before their folders are deleted. remove_all deletes the overlay's links
        // without following them, which leaves the designer's folder intact.
        _game.reset();
        _runner.reset();
        _engine.reset();
        std::error_code ec;
        for (const fs::path& p : {_storage, _overlay})
            if (!p.empty()) fs::remove_all(p, ec);
    }
    EventsSession(const EventsSession&) = delete;
    EventsSession& operator=(const EventsSession&) = delete;

    fs::path StorageRoot() const { return _app.StorageRoot.empty() ? eng::Storage::DefaultRoot() : _app.StorageRoot; }

    // The game starts and enters the map, which runs the events.
    void Start() {
        GameSettings settings = GameSettings::Load(_engine->Res());
        settings.Locale = "en";
        if (!_options.ConfigDir.empty() && ConfigFolderMode(_options.ConfigDir, "") == UiMode::Dev) settings.Mode = "dev";
        _game = std::make_unique<HeadlessGame>(*_engine, *_runner, settings);
        _game->Start();
    }
    // A new player of the Tests presentation, sent into level 1 instead of the map, gets the
    // entry all the same.
    void EnterMap() {
        // HasRun keeps the entry from being run a second time when Start already reached the map.
        if (!Events().HasRun()) Events().OnGameInitialEnter();
        _runner->Frames(kSettleSeconds);
    }
    // The clock moves on to `t` (not back), the events catching up as the game's clock would.
    void MoveTo(eng::UtcClock::TimePoint t) {
        eng::UtcClock& clock = _engine->Clock();
        // Jumps to three seconds before t, then plays the rest a second at a time. From 12:00:00
        // to 13:00:00 the clock is set to 12:59:57 and the last three seconds are stepped. For a t
        // less than three seconds ahead there is no jump, and for one already reached nothing
        // happens.
        const auto settle = t - std::chrono::seconds{kSettleSeconds};
        if (settle > clock.Now()) clock.Set(settle);
        while (clock.Now() < t) {
            clock.Move(1);
            _runner->Frame();
        }
    }

    MetagameEventsSystem& Events() { return _game->Game().Events(); }
    Config& Cfg() { return *_game->Game().Config; }
    int64_t NowTicks() const { return ticks::Now(_engine->Clock()); }
    fs::path ProfileCopy() const { return _storage / Config::ProfileFile; }

private:
    // A configuration folder as the game reads one: under the names of both presentations.
    fs::path ConfigOverlay(const std::string& dir) {
        if (!fs::is_directory(dir)) throw eng::Error("--config: " + dir + ": no such folder");
        _overlay = TempFolder("match2-events-config-");
        for (const char* gen : {"v", "v2"}) {
            fs::create_directories(_overlay / gen);
            // The link target is made absolute, because a relative one would be resolved from the
            // link's own folder rather than the working directory.
            fs::create_directory_symlink(fs::absolute(dir), _overlay / gen / "Configs");
        }
        return _overlay;
    }

    EventsOptions _options;
    AppOptions _app;
    fs::path _storage, _overlay;
    std::unique_ptr<eng::Engine> _engine;
    std::unique_ptr<eng::HeadlessRunner> _runner;
    std::unique_ptr<HeadlessGame> _game;
};

eng::UtcClock::TimePoint ParseNow(const std::string& text) {
    eng::UtcClock::TimePoint t;
    static const std::string form = "YYYY-MM-DDTHH:MM:SSZ";
    // The length test demands the full 20 characters, so "2027-01-11T12:00Z", with 17, is refused
    // before it is parsed.
    if (text.size() != form.size() || text.back() != 'Z' || !eng::UtcClock::ParseIso(text, t))
        throw eng::Error("--now: \"" + text + "\": expected an ISO 8601 UTC time such as 2027-01-11T12:00:00Z");
    return t;
}

// A profile that cannot be read is refused: the game would start a new one in its place.
void CheckProfile(const fs::path& file) {
    auto text = eng::Storage::ReadText(file);
    // A missing profile file is accepted, as for a new player.
    if (!text) return;
    Json j = ParseJsonText(*text, file.string());
    if (!j.is_object()) throw eng::Error(file.string() + ": expected an object, found " + std::string(j.type_name()));
    // The decoded profile is dropped; the call serves as a check of the fields.
    DecodeJson<ProfileData>(j, file.string());
}

void CheckOptions(const EventsOptions& o) {
    if (o.Now.empty()) throw eng::Error("--now TIME is required, e.g. --now 2027-01-11T12:00:00Z");
    if (o.Days < 0 || o.Days > kMaxDays) throw eng::Error("--days: " + std::to_string(o.Days) + ": 0 to " + std::to_string(kMaxDays));
    // Written as a negation so that NaN is refused too. It comes before the division below.
    if (!(o.StepHours > 0)) throw eng::Error("--step: the hours between two rows must be more than 0");
    // The cap also keeps the calendar loop in RunEvents moving: its step is rounded to whole
    // seconds and must not become 0. For one day the shortest step accepted is 24 / 20000 = 0.0012
    // h, or 4.32 s, which rounds to 4.
    if (o.Days > 0 && o.Days * 24 / o.StepHours > kMaxRows)
        throw eng::Error("--step: " + std::to_string(o.StepHours) + " h makes more than " + std::to_string(kMaxRows) + " rows; take a longer step");
    if (o.UtcOffsetHours && std::fabs(*o.UtcOffsetHours) > 14) throw eng::Error("--utc-offset: -14 to 14 hours");
}

Json GrantedJson(const std::vector<Resource>& granted) {
    Json a = Json::array();
    for (const Resource& r : granted) a.push_back({{"Id", r.Id}, {"Count", r.Count}});
    return a;
}

std::string Cell(const std::optional<int64_t>& t) { return t ? ticks::Text(*t) : "-"; }

void PrintTable(std::ostream& out, const std::string& now, int levelIndex, const std::vector<EventState>& states,
                const std::vector<Resource>& granted) {
    out << "Live events at " << now << ", " << levelIndex << " levels completed\n\n";
    out << std::left << std::setw(14) << "event" << std::setw(11) << "state" << std::setw(22) << "cycle start" << std::setw(22)
        << "window ends" << std::setw(22) << "cycle ends" << std::setw(11) << "left" << "done\n";
    for (const EventState& s : states) {
        out << std::left << std::setw(14) << s.Id << std::setw(11) << s.State << std::setw(22) << Cell(s.CycleStart) << std::setw(22)
            << Cell(s.ActivityEnd) << std::setw(22) << Cell(s.CycleEnd) << std::setw(11) << s.Remaining.value_or("-");
        out << (s.Need > 0 ? std::to_string(s.Done) + "/" + std::to_string(s.Need) : "-") << "\n";
    }
    if (!granted.empty()) {
        out << "\nGranted by themselves:";
        for (size_t i = 0; i < granted.size(); ++i) out << (i ? ", " : " ") << granted[i].Id << " " << granted[i].Count;
        out << "\n";
    }
}

struct Row {
    std::string At;
    std::vector<EventState> States;
};

void PrintCalendar(std::ostream& out, const std::vector<Row>& rows) {
    out << "\nCalendar, assuming no further play:\n\n" << std::left << std::setw(22) << "at";
    if (rows.empty()) return;
    // The first row supplies the headings, so the other rows must hold the same events in the same
    // order for the columns to match.
    for (const EventState& s : rows.front().States) out << std::setw(22) << s.Id;
    out << "\n";
    for (const Row& r : rows) {
        out << std::setw(22) << r.At;
        for (const EventState& s : r.States) out << std::setw(22) << (s.Remaining ? s.State + " " + *s.Remaining : s.State);
        out << "\n";
    }
}

}  // namespace

int RunEvents(const EventsOptions& options, const AppOptions& app, std::ostream& out, std::ostream& err) {
    eng::Log::SetConsoleLevel(eng::LogLevel::Warning);
    const eng::LogErrors logged;
    // A reference, so the checks below see lines logged after this point. The collector is made
    // before the session in order to catch errors from its set-up.
    const std::vector<std::string>& errors = logged.Lines();

    try {
        CheckOptions(options);
        const auto now = ParseNow(options.Now);
        EventsSession session(options, app, now);
        // Checks the player's own file, before Start loads the copy.
        CheckProfile(session.StorageRoot() / Config::ProfileFile);
        session.Start();
        // A game that could not start (a broken configuration) said why in its log.
        if (!errors.empty()) throw eng::Error(errors.front());
        session.EnterMap();
        if (!errors.empty()) throw eng::Error(errors.front());

        // Read before the calendar moves the clock, so the main table belongs to the instant asked
        // for.
        const std::vector<EventState> states = ReadEventStates(session.Events(), session.NowTicks());
        std::vector<Row> rows;
        if (options.Days > 0) {
            const auto step = std::chrono::seconds{std::llround(options.StepHours * 3600)};
            const auto end = now + std::chrono::days{options.Days};
            // Both ends get a row: one day at the default step gives 25.
            for (auto t = now; t <= end; t += step) {
                session.MoveTo(t);
                rows.push_back({eng::UtcClock::ToIso(t), ReadEventStates(session.Events(), session.NowTicks())});
            }
            if (!errors.empty()) throw eng::Error(errors.front());
        }
        const std::vector<Resource>& granted = session.Events().LevelUp->ForceGranted;

        if (options.Json) {
            Json j = Json::object();
            j["now"] = eng::UtcClock::ToIso(now);
            j["events"] = Json::array();
            for (const EventState& s : states) j["events"].push_back(ToJson(s));
            j["granted"] = GrantedJson(granted);
            if (options.Days > 0) {
                j["calendar"] = Json::array();
                for (const Row& r : rows) {
                    Json row = {{"at", r.At}, {"events", Json::array()}};
                    // A missing remaining time becomes null, so the key is present in every entry.
                    for (const EventState& s : r.States)
                        row["events"].push_back({{"id", s.Id}, {"state", s.State}, {"remaining", s.Remaining ? Json(*s.Remaining) : Json(nullptr)}});
                    j["calendar"].push_back(row);
                }
            }
            out << j.dump(2) << "\n";
        } else {
            PrintTable(out, eng::UtcClock::ToIso(now), session.Cfg().Profile.LevelIndex, states, granted);
            if (options.Days > 0) PrintCalendar(out, rows);
        }

        if (options.Save) {
            auto text = eng::Storage::ReadText(session.ProfileCopy());
            if (!text) throw eng::Error("the game saved no profile");
            // The store is opened on the real folder, which this function has only read up to
            // here. The text goes through SaveProfile rather than a plain file copy.
            eng::Storage store(session.StorageRoot());
            SaveLoad(session.Cfg().Files().Resources(), store).SaveProfile(Config::ProfileFile, *text);
        }
        return 0;
    } catch (const std::exception& e) {
        err << "match2 events: " << e.what() << "\n";
        return 2;
    }
}

void AddEventsCommand(CLI::App& app, const AppOptions& options, CommandRunner& run) {
    // The parser writes into opts after this function returns, so the callbacks and the runner
    // share its ownership. The shared options are captured by reference because parsing fills them
    // later, and they must live until the runner has finished.
    auto opts = std::make_shared<EventsOptions>();
    auto* cmd = app.add_subcommand("events", "The live events of the storage's profile at an instant, as the game's first map entry builds them");
    cmd->add_option("--now", opts->Now, "The instant, ISO 8601 UTC (2027-01-11T12:00:00Z)")->type_name("TIME")->required();
    cmd->add_option("--config", opts->ConfigDir, "The configuration folder (default: the packaged one of the mode)")->type_name("DIR");
    cmd->add_flag("--json", opts->Json, "One JSON object instead of the table");
    cmd->add_flag("--save", opts->Save, "Save the profile as the game left it (nothing is written without it)");
    cmd->add_option("--days", opts->Days, "Also the calendar of the next N days, assuming no further play")->type_name("N");
    cmd->add_option("--step", opts->StepHours, "Hours between two rows of the calendar (default 1)")->type_name("HOURS");
    cmd->add_option_function<double>(
           "--utc-offset", [opts](double hours) { opts->UtcOffsetHours = hours; }, "The device's offset from UTC in hours (default: this machine's)")
        ->type_name("HOURS");
    cmd->callback([opts, &options, &run] { run = [opts, &options] { return RunEvents(*opts, options, std::cout, std::cerr); }; });
}

}  // namespace m2
