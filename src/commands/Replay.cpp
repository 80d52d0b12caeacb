/*
 * Plays one level on a headless engine from taps, waits and boosters, and reports the board,
 * targets, score and events. RunReplay reads the actions, builds a ReplaySession and starts the
 * level; after each action it lets the board settle and looks for logged errors before going on.
 * Callbacks set in the session's constructor gather sounds, bombs and explosions in _events, and a
 * log listener gathers errors in _errors. Snapshot turns the state into JSON, and Readable prints
 * that same JSON as text. A session can serve many plays, with Restart clearing what the last one
 * left.
 */
#include "commands/Replay.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "app/GameplayScreenBridge.h"
#include "core/Config.h"
#include "core/LevelData.h"
#include "core/LevelMeta.h"
#include "core/SaveLoad.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/Storage.h"
#include "match/BoardRig.h"
#include "match/TestTool.h"
#include "platform/headless/HeadlessRunner.h"
#include "presentation/SoundManager.h"
#include "ui/UiGameplayScreen.h"

namespace m2 {
namespace {

// Looks the value up in the enum's JSON names; one that is not listed there gives "None".
const char* BombTypeName(BombType t) {
    for (const auto& [value, name] : json::EnumNames<BombType>::Values)
        if (value == t) return name;
    return "None";
}

}  // namespace

// Remembers the game mode and the log listener before the session's constructor body replaces
// them; the destructor puts both back. Because it is a member, this also happens when the
// constructor throws halfway.
ReplaySession::ThreadState::ThreadState() : Mode(GameMode::Current()), Log(eng::Log::GetListener()) {}

ReplaySession::ThreadState::~ThreadState() {
    GameMode::Set(Mode);
    eng::Log::SetListener(Log);
}

// Builds the parts in the order they need each other: the mode and the listener before the engine,
// so that errors logged while it is built are kept, then the rig and the configuration on the
// engine, the screen and its bridge, and last the callbacks into the rig. A missing chip or target
// catalogue raises eng::Error.
ReplaySession::ReplaySession(const ReplayOptions& options, const AppOptions& app) : _options(options) {
    GameMode::Set(options.Mode);
    // The listener holds the address of _errors, so the session must not move while it listens.
    std::vector<std::string>* errors = &_errors;
    eng::Log::SetListener([errors](eng::LogLevel level, const std::string& message) {
        // A logged error does not stop the play by itself: it waits here until someone calls
        // TakeErrors.
        if (level == eng::LogLevel::Error) errors->push_back(message);
    });

    eng::EngineOptions engineOptions = app.EngineOptionsWithSeed(options.Seed);
    engineOptions.Looks = options.Looks;
    _engine = std::make_unique<eng::Engine>(std::move(engineOptions));
    _runner = std::make_unique<eng::HeadlessRunner>(*_engine, static_cast<float>(options.Step));
    _engine->SetFrameSkipping(options.SkipFrames);
    // The sounds are kept in the play's events: the silent backend must not also keep every one
    // of them, which piled up over the thousands of plays the simulator runs on one session.
    if (auto* silent = dynamic_cast<eng::SilentAudio*>(&_engine->Audio())) silent->Record = false;

    _rig = std::make_unique<BoardRig>(*_engine);
    _config = std::make_unique<m2::Config>(*_engine);
    // The chip and target catalogues are required, because ReadLevel checks the ids of a level
    // against them.
    auto chips = ReadConfigFile("chips_meta.json");
    if (!chips) throw eng::Error(ConfigPath("chips_meta.json") + ": file not found");
    _config->SetChipsMeta(ParseJson<OrderedDict<ChipMeta>>(*chips, ConfigPath("chips_meta.json")));
    auto targets = ReadConfigFile("targets_meta.json");
    if (!targets) throw eng::Error(ConfigPath("targets_meta.json") + ": file not found");
    _config->TargetsMeta = ParseJson<std::map<std::string, TargetMeta>>(*targets, ConfigPath("targets_meta.json"));
    // The economy file says what the opening levels hold back; a folder without one restricts nothing.
    if (auto meta = ReadConfigFile("meta.json")) _config->Meta = ParseJson<Meta>(*meta, ConfigPath("meta.json"));

    eng::GameObject* canvas = _engine->CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    // The reference canvas: its rectangle is what the screen's parts are anchored to.
    canvas->AddComponent<eng::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920}, {0, 0});
    _screen = UiGameplayScreen::Create(*_engine, canvas);
    _bridge = std::make_unique<GameplayScreenBridge>(*_screen, _engine->MainCamera());

    _rig->SetUpAlone(*_config, _bridge.get());
    // Applied after the setup, so the file's values land on a rig that is already wired; a folder
    // without the file changes nothing.
    if (auto tuning = ReadConfigFile(TuningFile::kName))
        TuningFile::Apply(*tuning, ConfigPath(TuningFile::kName), *_rig->Tool, *_rig->Vars);
    // The count of one chosen clip works without KeepEvents, so a caller that needs only the
    // number need not store the events.
    _rig->Presentation.Sound->CbFxPlayed = [this](const std::string& clip) {
        if (!_countedClip.empty() && clip == _countedClip) ++_countedPlays;
        if (_options.KeepEvents) _events.push_back(Json{{"sound", clip}});
    };
    GameplayFieldController& controller = _rig->Controller;
    controller.OnMovesCountChange = [this] { _screen->SetMoves(_rig->Controller.LevelData->RestrictionValue); };
    // The event brings a world position; the list reports the cell instead, as scripts name it.
    controller.CbAssemblyEvent.Add([this](BombType type, eng::Vec3 position) {
        int x = 0, y = 0;
        MouseController::WorldToCell(position, x, y);
        if (_options.KeepEvents) _events.push_back(Json{{"assembly", BombTypeName(type)}, {"x", x}, {"y", y}});
    });
    controller.CbExplosionEvent.Add([this](const std::string& id, int count) {
        if (_options.KeepEvents) _events.push_back(Json{{"explosion", id}, {"count", count}});
    });
}

// The members go in reverse order: the board before its screen, both before the engine, the
// thread's state last.
ReplaySession::~ReplaySession() = default;

GameplayFieldController& ReplaySession::Controller() { return _rig->Controller; }
ChipsField& ReplaySession::Field() { return _rig->Field; }

// Gives the name used in messages. Without a folder of its own the session reads packaged
// resources, so the result need not be a file on disk.
std::string ReplaySession::ConfigPath(const std::string& name) const {
    if (!_options.ConfigDir.empty()) return (std::filesystem::path(_options.ConfigDir) / name).string();
    return SaveLoad::ConfigFolder() + name;
}

// Reads from the given folder, or else from the engine's resources, never from one after the
// other: a file missing from the given folder is not replaced by the packaged one. Empty when the
// file is not found.
std::optional<std::string> ReplaySession::ReadConfigFile(const std::string& name) const {
    if (!_options.ConfigDir.empty()) return eng::Storage::ReadText(std::filesystem::path(_options.ConfigDir) / name);
    std::string resource = SaveLoad::ConfigFolder() + name;
    // Resources are asked for without the extension: "chips_meta.json" becomes "chips_meta".
    if (resource.size() > 5 && resource.compare(resource.size() - 5, 5, ".json") == 0) resource.resize(resource.size() - 5);
    return _engine->Res().LoadText(resource);
}

// Looks on disk first, then in the configuration folder for a relative path, and checks the level
// before anyone builds a board from it. Each failure raises eng::Error with the file's name in
// front.
std::shared_ptr<LevelMeta> ReplaySession::ReadLevel(const std::string& path) const {
    // Follows the place where the text was found, so later messages name the file that was really
    // read.
    std::string name = path;
    auto text = eng::Storage::ReadText(path);
    // A designer may name a level by its place in the configuration folder ("Levels/0005.json").
    if (!text && std::filesystem::path(path).is_relative()) {
        text = ReadConfigFile(path);
        if (text) name = ConfigPath(path);
    }
    if (!text) throw eng::Error(path + ": file not found (neither on disk nor in " + ConfigPath("") + ")");
    auto level = ParseJson<std::shared_ptr<LevelMeta>>(*text, name);
    if (!level) throw eng::Error(name + ": the file holds no level");
    if (!level->Field) throw eng::Error(name + ": the level has no Field");
    // A designer's tool plays levels the game would refuse (no move limit, targets out of reach),
    // but not a board no turn could walk in time.
    if (level->Field->W > LevelMeta::kMaxWidth || level->Field->H > LevelMeta::kMaxHeight)
        throw eng::Error(name + ": Field is " + std::to_string(level->Field->W) + " x " + std::to_string(level->Field->H) +
                         ": a board has at most " + std::to_string(LevelMeta::kMaxWidth) + " x " + std::to_string(LevelMeta::kMaxHeight) +
                         " cells");
    // The bubble layer may be missing, but if there is one, it must cover the same cells as the
    // field.
    if (level->Bubbles && (level->Bubbles->W != level->Field->W || level->Bubbles->H != level->Field->H))
        throw eng::Error(name + ": Bubbles is " + std::to_string(level->Bubbles->W) + " x " + std::to_string(level->Bubbles->H) +
                         ", Field is " + std::to_string(level->Field->W) + " x " + std::to_string(level->Field->H));
    if (!level->GenerateList || level->GenerateList->empty()) throw eng::Error(name + ": the level has no GenerateList");
    try {
        // Every id must be in the catalogue before the board is built from it.
        for (const auto* layer : {level->Field.get(), level->Bubbles.get()})
            if (layer)
                layer->ForEach([&](const std::optional<std::string>& id, int, int) {
                    // The result is not used: the call is made for the error an unknown id raises.
                    // "any" is a placeholder and not an id of the catalogue, so it is passed over.
                    if (id && *id != "any") _config->GetChipMeta(*id);
                });
        for (const auto& g : *level->GenerateList) _config->GetChipMeta(g.Id);
        if (level->TargetsIdCount)
            for (const auto& t : *level->TargetsIdCount) LevelMeta::GetTargetMeta(*_config, t.TargetId);
    } catch (const eng::Error& e) {
        throw eng::Error(name + ": " + e.what());
    }
    return level;
}

// The level starts first, because the screen's targets and moves are read from the controller's
// LevelData. Events, errors and the finale mark of an earlier play stay; Restart is the one that
// clears them.
void ReplaySession::Start(const std::shared_ptr<LevelMeta>& level, int levelNumber) {
    _rig->StartLevel(level, levelNumber);
    _rig->Controller.PlaceCamera(_engine->MainCamera());
    _screen->ShowTargets(_rig->Controller.LevelData->Targets);
    _screen->SetMoves(_rig->Controller.LevelData->RestrictionValue);
    _screen->ResetStars();
}

// Seeds before the level starts, so that the new play draws from this seed and not from wherever
// the last play left the generator. _finalePlayed must go back to false, or Settle would skip the
// finale of the next win.
void ReplaySession::Restart(const std::shared_ptr<LevelMeta>& level, int levelNumber, uint64_t seed) {
    _engine->Rand().Seed(seed);
    _events.clear();
    _errors.clear();
    _countedPlays = 0;
    _finalePlayed = false;
    Start(level, levelNumber);
}

// Presses and releases at the middle of the cell. World y points up while rows count down, so cell
// 2,3 is the point 2.5, -3.5. A frame has to run afterwards for the board to act on it, as Settle
// and Booster both see to.
void ReplaySession::Tap(int x, int y) {
    const eng::Vec2 screen = _engine->MainCamera().WorldToScreen({x + 0.5f, -y - 0.5f, 0});
    _engine->Input().PointerDown(screen);
    _engine->Input().PointerUp(screen);
}

// Says why a tap can do nothing, without tapping; empty text means neither reason holds. The
// bounds come first, so that GetCell is asked only about cells of the board.
std::string ReplaySession::TapMiss(int x, int y) const {
    const ChipsField& field = _rig->Field;
    if (!field.IsInBounds(x, y))
        return "is off the board (" + std::to_string(field.Width()) + " x " + std::to_string(field.Height()) + ")";
    const ChipCell* cell = field.GetCell(x, y);
    if (cell && cell->Value && cell->Value->Meta->IsHole()) return "is on a hole";
    return {};
}

void ReplaySession::Wait(double seconds) { _runner->RunFor(seconds); }

// Puts the controller into its target mode, taps the cell and runs one frame so that the board can
// accept or refuse the target. Only an accepted one starts the booster's task. An unknown name or
// a refused cell raises eng::Error.
void ReplaySession::Booster(const std::string& name, int x, int y) {
    const int index = GameplayFieldController::BoosterIndex(name);
    if (index < 0) throw eng::Error("unknown booster \"" + name + "\"");
    GameplayFieldController& c = _rig->Controller;
    c.WaitBoosterTarget();
    Tap(x, y);
    _runner->Frame();
    // Noted before the reset, which keeps this choice from passing for the next booster's.
    const bool chosen = c.BoosterTargetSelected.has_value();
    c.BoosterTargetSelected.reset();
    if (!chosen) {
        // The mode has to end on this path too, or the next tap would still be choosing a target.
        c.DisableBoosterMode();
        throw eng::Error("booster " + name + " " + std::to_string(x) + " " + std::to_string(y) + ": the board took no target there");
    }
    // The task gets the x and y of the call; the board's selection served only to show that it
    // takes a target there.
    c.StartTask(c.ProcessBooster(name, index, x, y));
    c.DisableBoosterMode();
}

// Runs the game until the board is at rest, and plays the win finale once if that rest is a win.
// Returns false when the time runs out. The finale has a limit of its own, so a winning call may
// take up to about twice maxSeconds.
bool ReplaySession::Settle(double maxSeconds) {
    // One frame first lets a tap just made reach the board; asked at once, the board could still
    // look settled from before.
    _runner->Frame();
    auto settled = [this] { return _rig->Controller.IsSettled(); };
    if (!_runner->RunUntil(settled, maxSeconds)) return false;
    // A play that is lost, still going or already past its finale needs no second wait.
    if (_finalePlayed || End() != "win") return true;
    _finalePlayed = true;
    _rig->Controller.StartTask(_rig->Controller.ProcessLevelWinFinale());
    // Gives the finale's task a frame to get going before the board is asked again whether it is
    // settled.
    _runner->Frame();
    return _runner->RunUntil(settled, maxSeconds);
}

// Targets are looked at before moves, so reaching the last target with the last move is a win. A
// count below 0 is reached as well, and a level without targets counts as won. Empty text means
// the play goes on.
std::string ReplaySession::End() const {
    const LevelData& level = *_rig->Controller.LevelData;
    bool won = true;
    for (const auto& t : level.Targets) won = won && t.Count <= 0;
    if (won) return "win";
    if (level.RestrictionValue <= 0) return "lose";
    return {};
}

// Hands over the errors and leaves the list empty, so each is reported once. The swap keeps the
// _errors object itself in place, which the log listener points to.
std::vector<std::string> ReplaySession::TakeErrors() {
    std::vector<std::string> out;
    out.swap(_errors);
    return out;
}

// Collects the state as JSON and changes nothing: the events stay in the session, so a second call
// lists them again.
Json ReplaySession::Snapshot() const {
    const ChipsField& field = _rig->Field;
    // Builds one array per row, top row first, with null where no piece shows. Ids and hits come
    // from the same walk, so both grids match cell for cell. A layer that does not exist gives a
    // full grid of nulls.
    auto layer = [&](const ChipMatrix* m, bool hits) {
        Json rows = Json::array();
        for (int y = 0; y < field.Height(); ++y) {
            Json row = Json::array();
            for (int x = 0; x < field.Width(); ++x) {
                const ChipCell* c = m ? m->GetItemSilent(x, y) : nullptr;
                // A piece covering several cells shows at its anchor only.
                if (!c || !c->Value || c->Value->Cell != c) row.push_back(nullptr);
                else if (hits) row.push_back(c->Value->MatchCountLeft);
                else row.push_back(c->Value->Meta->Id);
            }
            rows.push_back(row);
        }
        return rows;
    };
    const LevelData& level = *_rig->Controller.LevelData;
    Json j = Json::object();
    j["field"] = layer(field.GetMatrix(), false);
    j["bubbles"] = layer(field.GetBubbleMatrix(), false);
    j["hits"] = layer(field.GetMatrix(), true);
    j["bubbleHits"] = layer(field.GetBubbleMatrix(), true);
    j["moves"] = level.RestrictionValue;
    // Only the opening levels have one: the play of every other level reads as it always has.
    if (_rig->Controller.BombAssembleLimit != GameplayFieldController::kNoAssembleLimit)
        j["assembleLimit"] = _rig->Controller.BombAssembleLimit;
    Json targets = Json::array();
    for (const auto& t : level.Targets) targets.push_back(Json{{"Id", t.Id}, {"Count", t.Count}});
    j["targets"] = targets;
    // Rounded to the nearest whole number: 99.6 reads as 100.
    j["score"] = static_cast<long long>(std::lround(_rig->Controller.ScoreController.Score));
    j["stars"] = _rig->Controller.ScoreController.StarsAchieved;
    const std::string end = End();
    // A play still going shows null here, not an empty string.
    j["end"] = end.empty() ? Json(nullptr) : Json(end);
    j["events"] = Json(_events);
    return j;
}

// Works from Snapshot alone, so the text and the --json output tell the same state.
std::string ReplaySession::Readable() const {
    const Json j = Snapshot();
    std::ostringstream out;
    out << "moves " << j["moves"] << "  score " << j["score"] << "  stars " << j["stars"] << "  end "
        << (j["end"].is_null() ? std::string("-") : j["end"].get<std::string>());
    if (j.contains("assembleLimit")) out << "  assemble limit " << j["assembleLimit"];
    out << "\n";
    out << "targets:";
    for (const auto& t : j["targets"]) out << " " << t["Id"].get<std::string>() << " " << t["Count"];
    out << "\n";
    auto board = [&](const char* title, const Json& ids, const Json& hits) {
        // The column fits the longest id plus two characters, for "*" and one digit: an id of five
        // letters makes it 7 wide, enough for "*3" behind it.
        size_t width = 1;
        for (const auto& row : ids)
            for (const auto& v : row)
                if (v.is_string()) width = std::max(width, v.get<std::string>().size() + 2);
        // A layer of nothing but nulls prints as "none" instead of a grid of dots.
        bool any = false;
        for (const auto& row : ids)
            for (const auto& v : row) any = any || !v.is_null();
        out << title << (any ? ":\n" : ": none\n");
        if (!any) return;
        for (size_t y = 0; y < ids.size(); ++y) {
            out << " ";
            for (size_t x = 0; x < ids[y].size(); ++x) {
                std::string cell = ".";
                if (ids[y][x].is_string()) {
                    cell = ids[y][x].get<std::string>();
                    // Only a piece that needs more than one hit shows its number; one hit left is
                    // the plain id.
                    if (hits[y][x].is_number() && hits[y][x].get<int>() > 1) cell += "*" + std::to_string(hits[y][x].get<int>());
                }
                out << " " << std::left << std::setw(static_cast<int>(width)) << cell;
            }
            out << "\n";
        }
    };
    board("field", j["field"], j["hits"]);
    board("bubbles", j["bubbles"], j["bubbleHits"]);
    out << "events:\n";
    // The kind of an event is told by the key it carries; one with none of these keys is printed
    // as raw JSON.
    for (const auto& e : j["events"]) {
        if (e.contains("sound")) out << "  sound " << e["sound"].get<std::string>() << "\n";
        else if (e.contains("assembly"))
            out << "  assembly " << e["assembly"].get<std::string>() << " at " << e["x"] << "," << e["y"] << "\n";
        else if (e.contains("explosion"))
            out << "  explosion " << e["explosion"].get<std::string>() << " hit " << e["count"] << "\n";
        else out << "  " << e.dump() << "\n";
    }
    return out.str();
}

// Takes the number from a name made of digits alone: "0012.json" gives 12, while "12a.json" and
// "boss.json" give 0. The limit of six digits keeps stoi within the range of int.
int LevelNumberOfFile(const std::string& path) {
    const std::string stem = std::filesystem::path(path).stem().string();
    if (stem.empty() || stem.size() > 6 || !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(stem);
}

// Returns 0 for a finished replay, 1 when Strict is set and a tap was warned about, and 2 for bad
// input or a play that failed. The options and the script are checked before the session is built,
// so a typing mistake is reported without loading the game's files.
int RunReplay(const ReplayOptions& options, const AppOptions& app, std::ostream& out, std::ostream& err) {
    try {
        if (options.LevelFile.empty()) throw eng::Error("--level FILE is required");
        // Written with negations so that a NaN is refused too: every such comparison with it is
        // false.
        if (!(options.Step > 0) || !(options.Step <= kMaxPlayStep))
            throw eng::Error("--step must be more than 0 and at most 0.2 seconds");
        // The command line already refuses the pair; this covers callers that fill ReplayOptions
        // themselves.
        if (!options.ScriptFile.empty() && !options.Taps.empty()) throw eng::Error("give either --script or --taps, not both");
        std::vector<ReplayAction> actions;
        if (!options.ScriptFile.empty()) {
            auto text = eng::Storage::ReadText(options.ScriptFile);
            if (!text) throw eng::Error("script file not found: " + options.ScriptFile);
            actions = ParseReplayScript(*text, options.ScriptFile);
        } else {
            actions = ParseReplayTaps(options.Taps);
        }

        // 0 is let through: it means that the number comes from the file's name.
        if (options.LevelNumber < 0) throw eng::Error("--number must be at least 1");
        ReplaySession session(options, app);
        session.Start(session.ReadLevel(options.LevelFile),
                      options.LevelNumber > 0 ? options.LevelNumber : LevelNumberOfFile(options.LevelFile));
        // Raises the first logged error with the place where it showed up. TakeErrors empties the
        // list, so the next check sees only newer ones.
        auto check = [&](const std::string& where) {
            auto errors = session.TakeErrors();
            if (!errors.empty()) throw eng::Error(where + ": " + errors.front());
        };
        // Checked before settling, so that an error from building the board is not hidden behind a
        // timeout.
        check(options.LevelFile);
        // The script's first tap must meet a board at rest, not one still moving from its start.
        if (!session.Settle(options.SettleLimit)) throw eng::Error(options.LevelFile + ": the level did not settle after it started");
        int warnings = 0;
        for (const ReplayAction& a : actions) {
            // Once the level has ended the board takes no more taps.
            if (!session.End().empty()) break;
            if (a.Type == ReplayAction::Kind::Tap) {
                // The game takes such a tap without a word; a script that has one is mistaken.
                if (const std::string miss = session.TapMiss(a.x, a.y); !miss.empty()) {
                    err << "match2 replay: " << a.Where << ": warning: the tap on " << a.x << "," << a.y << " " << miss
                        << " and does nothing\n";
                    ++warnings;
                }
                session.Tap(a.x, a.y);
            } else if (a.Type == ReplayAction::Kind::Booster) {
                try {
                    session.Booster(a.Name, a.x, a.y);
                } catch (const eng::Error& e) {
                    // The booster's error knows only the booster, so the place in the script is
                    // put in front.
                    throw eng::Error(a.Where + ": " + e.what());
                }
            } else session.Wait(a.Seconds);
            if (!session.Settle(options.SettleLimit)) {
                // An error logged on the way explains more than a timeout, so it is raised first
                // if there is one.
                check(a.Where);
                throw eng::Error(a.Where + ": the play did not settle within " + std::to_string(static_cast<int>(options.SettleLimit)) +
                                 " s of game time");
            }
            check(a.Where);
        }
        if (options.Json) out << session.Snapshot().dump() << "\n";
        else out << session.Readable();
        // The result is printed before this, so a strict run that ends with 1 still shows the
        // whole play.
        return options.Strict && warnings > 0 ? 1 : 0;
    } catch (const eng::Error& e) {
        err << "match2 replay: " << ErrorText(e) << "\n";
        return 2;
    } catch (const std::exception& e) {
        err << "match2 replay: " << ErrorText(e) << "\n";
        return 2;
    }
}

// Registers the command; the play itself starts only when the stored runner is called. The option
// values live in shared pointers, because parsing fills them after this function has returned.
void AddReplayCommand(CLI::App& app, const AppOptions& options, CommandRunner& run) {
    auto opts = std::make_shared<ReplayOptions>();
    // Kept as text for the check against the allowed names; the callback turns it into the UiMode.
    auto mode = std::make_shared<std::string>("tests");
    auto* cmd = app.add_subcommand("replay", "Play one level headless from taps or a script and print what happened");
    cmd->add_option("--level", opts->LevelFile, "The level file (a path, or a path inside the configuration folder)")
        ->required()
        ->type_name("FILE");
    cmd->add_option("--number", opts->LevelNumber,
                    "The level's number, for the restrictions of the opening levels (default: the number of the file's name, "
                    "\"0003.json\" is 3)")
        ->type_name("N");
    cmd->add_option("--config", opts->ConfigDir, "The configuration folder (default: the packaged one of the mode)")->type_name("DIR");
    cmd->add_option("--mode", *mode, "Presentation mode: tests, dev or prod")->check(CLI::IsMember({"tests", "dev", "prod"}));
    cmd->add_option("--seed", opts->Seed, "Seed of all the play's randomness");
    cmd->add_option("--step", opts->Step, "Frame step in seconds (more than 0, at most 0.2; default 1/60)")->type_name("SECONDS");
    auto* script = cmd->add_option("--script", opts->ScriptFile,
                                   "Script: \"tap X Y\", \"wait SECONDS\" and \"booster NAME X Y\" lines, # comments")
                       ->type_name("FILE");
    cmd->add_option("--taps", opts->Taps, "Taps \"x,y x,y ...\"")->excludes(script);
    cmd->add_flag("--json", opts->Json, "Print one JSON object instead of the readable board");
    cmd->add_flag("--strict", opts->Strict, "Exit with 1 when a tap of the script falls off the board or on a hole (it is warned about either way)");
    // The flag says the opposite of the option it sets, so it has a variable of its own and is
    // turned round in the callback.
    auto noLooks = std::make_shared<bool>(false);
    cmd->add_flag("--no-looks", *noLooks, "Leave out the work done only for the looks, as the simulator does (the play is the same)");
    cmd->add_flag("--skip-frames", opts->SkipFrames,
                  "With --no-looks: jump over the frames in which nothing can happen, as the simulator does (the play is the same)");
    // Runs once parsing is done, when the mode and flag have their final values. options and run
    // are references and must outlive the callback.
    cmd->callback([opts, mode, noLooks, &options, &run] {
        opts->Looks = !*noLooks;
        opts->Mode = *mode == "dev" ? UiMode::Dev : *mode == "prod" ? UiMode::Prod : UiMode::Tests;
        run = [opts, &options] { return RunReplay(*opts, options, std::cout, std::cerr); };
    });
}

}  // namespace m2
