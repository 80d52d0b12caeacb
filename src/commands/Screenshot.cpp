/*
 * Plays the game without a display and writes one frame of it as a PNG. The command's callback
 * checks the level and size and hands over to the run function, which builds a session, starts it,
 * places pieces, plays taps, lets time pass and saves, in that order. The session owns a renderer,
 * an engine, a runner and the game, which work on a temporary storage folder removed at the end.
 * Waiting is done in game time by running frames until a condition holds or a limit is reached. A
 * build without SDL gets a session that cannot be made and a command that reports it.
 */
#include "commands/Screenshot.h"

#include <cstdlib>
#include <iostream>
#include <regex>
#include <sstream>

#include "app/GameSettings.h"
#include "guides/GuideController.h"
#include "app/HeadlessGame.h"
#include "app/Match2Game.h"
#include "core/Config.h"
#include "core/Json.h"
#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "match/ChipsField.h"
#include "match/GameplayFieldController.h"
#include "platform/headless/HeadlessRunner.h"
#include "ui/UiHierarhy.h"
#include "ui/UiLayout.h"
#include "ui/UiTextMetrics.h"

#ifdef MATCH2_HAVE_SDL
#include "platform/sdl/OffscreenRenderer.h"
#endif

namespace m2 {
namespace {

constexpr int kMaxSide = 8192;
#ifdef MATCH2_HAVE_SDL
// Game time a step of the road into a level may take before it counts as stuck.
constexpr double kStepLimit = 60;
#endif

}  // namespace

// The pattern must match the whole text, with a small or capital x. Five digits at most keep
// std::stoi from overflowing: "99999x20" is still read as a number and then refused by the range
// check.
void ParseSize(const std::string& text, int& width, int& height) {
    static const std::regex pattern(R"((\d{1,5})[xX](\d{1,5}))");
    std::smatch m;
    if (!std::regex_match(text, m, pattern)) throw eng::Error("--size: " + text + ": expected WIDTHxHEIGHT, e.g. 540x960");
    const int w = std::stoi(m[1].str()), h = std::stoi(m[2].str());
    if (w < 16 || h < 16 || w > kMaxSide || h > kMaxSide)
        throw eng::Error("--size: " + text + ": each side must be 16 to " + std::to_string(kMaxSide) + " pixels");
    // Both sides are written only after every check, so a refused text leaves the caller's size as
    // it was.
    width = w;
    height = h;
}

// Empty text gives an empty list. Coordinates have one to three digits and no sign; whether the
// cell lies on the board is checked only in Place(), once there is a board. The order of the text
// is kept.
std::vector<Placement> ParsePlacements(const std::string& text) {
    static const std::regex pattern(R"(([A-Za-z0-9_]+)@(\d{1,3}),(\d{1,3}))");
    std::vector<Placement> out;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        std::smatch m;
        if (!std::regex_match(word, m, pattern)) throw eng::Error("--place: \"" + word + "\": expected PIECE@X,Y, e.g. bomb@4,5");
        out.push_back({m[1].str(), std::stoi(m[2].str()), std::stoi(m[3].str())});
    }
    return out;
}

#ifdef MATCH2_HAVE_SDL

// The options are checked before anything is created, so a bad one leaves no temporary folder
// behind. The storage has to be prepared before the engine, which is given its path.
ScreenshotSession::ScreenshotSession(const ScreenshotOptions& options, const AppOptions& app) : _options(options) {
    if (options.Level < 0) throw eng::Error("--level: " + std::to_string(options.Level) + ": levels count from 1");
    // Written as a negated comparison so that NaN is refused as well; "After < 0" would be false
    // for it.
    if (!(options.After >= 0) || options.After > 3600) throw eng::Error("--after: 0 to 3600 seconds of game time");
    if (!options.Locale.empty() && options.Locale != "en" && options.Locale != "ru")
        throw eng::Error("--locale: \"" + options.Locale + "\" is not en or ru");
    if (!options.Mode.empty() && !GameSettings::ParseMode(options.Mode))
        throw eng::Error("--mode: \"" + options.Mode + "\" is not tests, dev or prod");

    _out = std::make_unique<eng::sdl::OffscreenRenderer>(options.Width, options.Height);
    PrepareStorage(app);
    AppOptions local = app;
    // Only this copy of the options points to the temporary folder; the caller's keep the storage
    // root they came with.
    local.StorageRoot = _storage;
    _engine = std::make_unique<eng::Engine>(local.EngineOptionsWithSeed(options.Seed));
    _runner = std::make_unique<eng::HeadlessRunner>(*_engine);
}

// The game holds on to the runner and the engine, and the runner to the engine, so they go in that
// order, and the folder only after all its users. The error code overload keeps a failed removal
// from throwing out of the destructor.
ScreenshotSession::~ScreenshotSession() {
    _game.reset();
    _runner.reset();
    _engine.reset();
    std::error_code ec;
    if (!_storage.empty()) std::filesystem::remove_all(_storage, ec);
}

void ScreenshotSession::PrepareStorage(const AppOptions& app) {
    std::string pattern = (std::filesystem::temp_directory_path() / "match2-screenshot-XXXXXX").string();
    // mkdtemp creates the folder and writes its unique name over the X's in place, so the string
    // holds the real path afterwards.
    if (!mkdtemp(pattern.data())) throw eng::Error("cannot make a temporary folder in " + std::filesystem::temp_directory_path().string());
    _storage = pattern;
    // A given storage lends its profile; what the game then writes stays in the copy.
    if (!app.StorageRoot.empty()) {
        for (const char* name : {Config::ProfileFile, Config::ProfileBackupFile}) {
            const auto from = app.StorageRoot / name;
            if (eng::Storage::Exists(from)) eng::Storage::Copy(from, _storage / name, true);
        }
    }
    if (_options.Level > 0) {
        // The player stands on the map before the level; the rest of the profile is kept.
        Json profile = Json::object();
        // A profile that is absent, does not parse or is not a JSON object is replaced by an empty
        // object, so the level index can be set in any case.
        if (auto text = eng::Storage::ReadText(_storage / Config::ProfileFile)) {
            try {
                profile = ParseJsonText(*text, Config::ProfileFile);
            } catch (const std::exception&) {
                profile = Json::object();
            }
            if (!profile.is_object()) profile = Json::object();
        }
        // The profile counts levels from 0 and the option from 1: --level 5 stores 4.
        profile["LevelIndex"] = _options.Level - 1;
        eng::Storage::AtomicWrite(_storage / Config::ProfileFile, profile.dump(2));
    }
}

// Each step on the way into the level has its own limit of kStepLimit seconds of game time, and a
// step that runs out raises an error naming what did not happen. Without a level it returns as
// soon as the game has started.
void ScreenshotSession::Start() {
    // The settings come from the given file or the packaged one; the mode, locale and guide
    // options then override single values, before the game is built from them.
    GameSettings settings = _options.SettingsFile.empty() ? GameSettings::Load(_engine->Res()) : GameSettings::LoadFile(_options.SettingsFile);
    if (!_options.Mode.empty()) settings.Mode = _options.Mode;
    if (!_options.Locale.empty()) settings.Locale = _options.Locale;
    if (_options.NoGuides) settings.Guides = false;
    _game = std::make_unique<HeadlessGame>(*_engine, *_runner, settings);

    // Labels are measured by the text renderer that draws them, at the picture's scale.
    eng::sdl::SceneRenderer* scene = &_out->Scene();
    const float scale = eng::sdl::Letterbox::Fit(_engine->MainCamera().ScreenSize, _options.Width, _options.Height).Scale;
    // Set before the game starts, so that labels made during the start are measured this way too.
    // The lambda keeps a plain pointer to the scene, which belongs to the session's renderer.
    ui::UiTextMetrics::SetMeasure([scene, scale](const eng::Text& text, float boxWidth) {
        return scene->MeasureUiText(text, boxWidth, scale);
    });
    _game->Start();

    if (_options.Level <= 0) return;
    Match2Game& game = _game->Game();
    const int levels = game.Config->Meta.ReleaseLevelsCount;
    if (_options.Level > levels)
        throw eng::Error("--level: " + std::to_string(_options.Level) + ": the game has " + std::to_string(levels) + " levels");
    // The game may open straight in a level, and then there is no map to go through and only the
    // wait for the board at the end remains.
    if (!game.LevelRunning()) {
        // From the map, as a player goes: the play button, and the pre-level pop-up's where it shows.
        if (!_runner->RunUntil([&] { return _game->IsShown("MainScreen/PlayBtn") && !game.PlayDisabled(); }, kStepLimit))
            throw eng::Error("--level: the map's play button did not show");
        // Gives running animations up to 3 seconds to finish. The result is ignored on purpose of
        // going on either way, and endless tweens are not waited for.
        _runner->RunUntil([&] { return !_engine->Tweens().AnyFiniteRunning(); }, 3);
        _game->CloseMapPopUps();  // the live events' greetings, as a player taps them away
        if (std::string why = _game->Click("MainScreen/PlayBtn"); !why.empty()) throw eng::Error("--level: " + why);
        // The play button can lead to three places: straight into the level, to the pre-level
        // pop-up, which needs a second click, or to the pop-up for a player without hearts, which
        // is an error here.
        auto prelevelOrLevel = [&] {
            return game.LevelRunning() || _game->IsShown("PreLevel/Panel/PlayBtn") || _game->IsShown("NoMoreHearts");
        };
        if (!_runner->RunUntil(prelevelOrLevel, kStepLimit)) throw eng::Error("--level: the level did not start from the map");
        if (_game->IsShown("NoMoreHearts")) throw eng::Error("--level: the profile has no heart to play with");
        if (!game.LevelRunning()) {
            _runner->RunUntil([&] { return !_engine->Tweens().AnyFiniteRunning(); }, 3);
            if (std::string why = _game->Click("PreLevel/Panel/PlayBtn"); !why.empty()) throw eng::Error("--level: " + why);
        }
    }
    // A running level is not enough: the board may still be filling or animating, and Place() does
    // not wait by itself.
    if (!_runner->RunUntil([&] { return BoardTakesTaps(); }, kStepLimit)) throw eng::Error("--level: the board did not take taps");
}

// Besides the board's own lock and settling, any finite tween still running counts as not ready.
// The lock set by a guide blocks only while no guide step is shown; with a step on screen the tap
// is meant for it.
bool ScreenshotSession::BoardTakesTaps() {
    Match2Game& game = _game->Game();
    if (!game.LevelRunning() || !game.Gameplay) return false;
    const auto& board = *game.Gameplay;
    // A guide step on screen takes the taps in the board's place.
    const bool guideShown = game.GuideController && game.GuideController->StepShown();
    return !board.LockMouseDown && (!board.LockMouseDownByGuide || guideShown) && board.IsSettled() && !_engine->Tweens().AnyFiniteRunning();
}

// The wait also ends when the level stops running, so a finished level returns false at once
// instead of using up the limit. The second check tells the two cases apart. True means the tap
// was sent, whatever it does on that cell.
bool ScreenshotSession::Tap(int x, int y) {
    if (!_runner->RunUntil([&] { return BoardTakesTaps() || !_game->Game().LevelRunning(); }, kStepLimit)) return false;
    if (!BoardTakesTaps()) return false;
    _game->TapCell(x, y);
    return true;
}

void ScreenshotSession::Place(const std::string& piece, int x, int y) {
    Match2Game& game = _game->Game();
    if (!game.LevelRunning() || !game.Field) throw eng::Error("--place: no level is running");
    ChipsField& field = *game.Field;
    const std::string where = piece + "@" + std::to_string(x) + "," + std::to_string(y);
    // The bounds are tested before GetCell() is asked; a cell off the board becomes null and gets
    // the same error as a hole or a locked piece.
    const ChipCell* cell = x >= 0 && y >= 0 && x < field.Width() && y < field.Height() ? field.GetCell(x, y) : nullptr;
    if (!cell || !cell->IsChip() || cell->HasBubbleLocker()) throw eng::Error("--place: " + where + ": the cell holds no plain piece");
    if (!game.Config->ChipsMeta.count(piece)) throw eng::Error("--place: " + where + ": no such piece in the catalogue");
    field.CreateChip(piece, x, y);
    // Runs one frame's worth of game time, so each placed piece has been through a frame before
    // the next placement or tap.
    _runner->RunFor(1.0 / 60);
}

// Stops at the first action that is not a tap or that the board did not take, so the result is the
// length of the played beginning: if the level ends after the second of three taps, it is 2.
int ScreenshotSession::PlayTaps(const std::vector<ReplayAction>& taps) {
    int played = 0;
    for (const ReplayAction& a : taps) {
        if (a.Type != ReplayAction::Kind::Tap || !Tap(a.x, a.y)) break;
        ++played;
    }
    return played;
}

void ScreenshotSession::RunFor(double seconds) { _runner->RunFor(seconds); }

eng::sdl::OffscreenRenderer& ScreenshotSession::Render() {
    _out->Render(*_engine);
    return *_out;
}

// Draws anew before saving, so the picture shows the present state and no earlier Render() call is
// needed.
void ScreenshotSession::SavePng(const std::filesystem::path& file) {
    Render();
    _out->SavePng(file);
}

// Returns 0 when the picture is written without logged errors, 1 when it is written but the game
// logged some, and 2 when an exception ended the run.
int RunScreenshot(const ScreenshotOptions& options, const AppOptions& app, std::ostream& out, std::ostream& err) {
    // The command's output is the file's name; the game's own log stays below warnings.
    eng::Log::SetConsoleLevel(eng::LogLevel::Warning);
    // Made before the session so that errors logged during its construction and start are
    // collected too; the reference below is read again after the picture.
    const eng::LogErrors logged;
    const std::vector<std::string>& errors = logged.Lines();
    try {
        if (options.Out.empty()) throw eng::Error("--out FILE is required");
        // Both texts are parsed before the session is built, so a typing mistake is reported
        // without starting the game.
        const std::vector<ReplayAction> taps = ParseReplayTaps(options.Taps);
        const std::vector<Placement> places = ParsePlacements(options.Place);
        if (!places.empty() && options.Level <= 0) throw eng::Error("--place needs --level");
        ScreenshotSession session(options, app);
        session.Start();
        for (const Placement& p : places) session.Place(p.Piece, p.x, p.y);
        const int played = session.PlayTaps(taps);
        // Too few taps are only reported: the picture is still taken and the exit code does not
        // change because of them.
        if (played < static_cast<int>(taps.size()))
            err << "match2 screenshot: the board took " << played << " of " << taps.size() << " taps (the level "
                << (session.Game().Game().LevelRunning() ? "did not settle" : "is over") << ")\n";
        session.RunFor(options.After);
        session.SavePng(options.Out);
        out << options.Out.string() << "\n";
        // The picture is already saved and its name printed at this point; logged errors only turn
        // the exit code into 1.
        if (!errors.empty()) {
            for (const auto& e : errors) err << "match2 screenshot: the game logged an error: " << e << "\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        err << "match2 screenshot: " << ErrorText(e) << "\n";
        return 2;
    }
}

#else

}  // namespace m2

// Without the window front end there is no renderer: a session is never made, and the slot of
// its renderer only needs a complete type to be destroyed.
namespace eng::sdl {
class OffscreenRenderer {};
}  // namespace eng::sdl

namespace m2 {

ScreenshotSession::ScreenshotSession(const ScreenshotOptions&, const AppOptions&) {
    throw eng::Error("this build has no renderer");
}
// Defaulted here and not in the header, where the types behind the unique_ptr members are only
// declared and could not be destroyed.
ScreenshotSession::~ScreenshotSession() = default;

// Returns 1, since 2 stands for bad input and no input could succeed in this build.
int RunScreenshot(const ScreenshotOptions&, const AppOptions&, std::ostream&, std::ostream& err) {
    err << "match2 screenshot: this build has no renderer\n";
    return 1;
}

#endif

// The option values live in shared pointers because parsing happens after this function has
// returned. The application options and `run` are captured by reference, so both must outlive the
// parsing and the run.
void AddScreenshotCommand(CLI::App& app, const AppOptions& options, CommandRunner& run) {
    auto opts = std::make_shared<ScreenshotOptions>();
    auto* cmd = app.add_subcommand("screenshot", "Render the game headless and write a PNG (no display needed)");
    cmd->add_option("--out", opts->Out, "The PNG file to write")->required()->type_name("FILE");
    // The optional tells a level that was not given from an explicit 0, which a plain int
    // defaulting to 0 could not.
    auto level = std::make_shared<std::optional<int>>();
    cmd->add_option("--level", *level, "Go to this level (1 to the last released one) from the map first (default: what the game shows at start)")
        ->type_name("N");
    cmd->add_option("--after", opts->After, "Game seconds to run after the last tap before the picture")->type_name("SECONDS");
    cmd->add_option("--taps", opts->Taps, "Board taps \"x,y x,y ...\", each once the board has settled from the last")
        ->type_name("TAPS");
    cmd->add_option("--place", opts->Place, "Pieces \"piece@x,y ...\" put on the level's board before the taps (needs --level)")
        ->type_name("PIECES");
    cmd->add_option("--mode", opts->Mode, "Presentation: tests, dev or prod (default: the settings file's)")->type_name("MODE");
    cmd->add_option("--locale", opts->Locale, "Texts in en or ru (default: the settings file's, else the system language)")
        ->type_name("LOCALE");
    auto size = std::make_shared<std::string>();
    cmd->add_option("--size", *size, "Picture size (default 540x960)")->type_name("WxH");
    cmd->add_option("--seed", opts->Seed, "Seed of the game's random generator")->type_name("N");
    cmd->add_flag("--no-guides", opts->NoGuides, "Leave out the levels' tutorial guides");
    cmd->add_option("--settings", opts->SettingsFile, "A designer's settings file instead of the packaged settings.json")
        ->type_name("FILE");
    // Choosing the subcommand only stores the job in `run`; the size and level are checked when
    // that job is called, and its return value is the exit code.
    cmd->callback([opts, size, level, &options, &run] {
        run = [opts, size, level, &options] {
            try {
                // An empty size keeps the default of 540x960. Errors raised in this block need
                // their own catch, since RunScreenshot() handles only what happens inside it.
                if (!size->empty()) ParseSize(*size, opts->Width, opts->Height);
                // 0 is the options' "no level": given on the command line it is a level like any other.
                if (*level && **level < 1) throw eng::Error("--level: " + std::to_string(**level) + ": levels count from 1");
                if (*level) opts->Level = **level;
            } catch (const eng::Error& e) {
                std::cerr << "match2 screenshot: " << ErrorText(e) << "\n";
                return 2;
            }
            return RunScreenshot(*opts, options, std::cout, std::cerr);
        };
    });
}

}  // namespace m2
