#pragma once
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/AppOptions.h"
#include "commands/ReplayScript.h"
#include "core/Json.h"
#include "core/UiMode.h"
#include "engine/Log.h"

namespace eng {
class Engine;
class HeadlessRunner;
}  // namespace eng

namespace m2 {

class BoardRig;
class ChipsField;
class Config;
class GameplayFieldController;
class GameplayScreenBridge;
class LevelMeta;
class UiGameplayScreen;

// The largest frame step a headless play takes: up to it every play ends on the board it has at
// the game's 1/60 s (see kSimDefaultStep).
inline constexpr double kMaxPlayStep = 0.2;

// What `match2 replay` runs: one level, headless, driven by taps and waits.
struct ReplayOptions {
    std::string LevelFile;
    // The level's 1-based number, which decides the opening levels' restrictions (the assemble
    // limit, endless moves) as in the game; 0: the number of the file's name ("0003.json" is 3),
    // none for a file not named by a number.
    int LevelNumber = 0;
    std::string ConfigDir;  // empty: the packaged folder of the mode
    UiMode Mode = UiMode::Tests;
    uint64_t Seed = 1;
    double Step = 1.0 / 60.0;
    std::string ScriptFile;
    std::string Taps;
    bool Json = false;
    // A tap the board cannot take (off the board, on a hole) is warned about; with Strict the
    // replay then exits with 1.
    bool Strict = false;
    // Game time a play may take to settle after one action.
    double SettleLimit = 300;
    // False: leave out what only the looks need (see eng::EngineOptions::Looks); the play is the same.
    bool Looks = true;
    // False: the play's sounds, assemblies and explosions are not kept as events (the simulator
    // counts one sound and needs no more).
    bool KeepEvents = true;
    // Without the looks: jump over frames in which nothing can happen (eng::Engine::SetFrameSkipping).
    bool SkipFrames = false;
};

// One level on its own headless engine: the presentation, the gameplay screen, the board and its
// controller, as the game has them, with the sounds and assembly events of the play recorded.
class ReplaySession {
public:
    // Reads the catalogues (and the tuning file) from the configuration folder; a missing or
    // bad file raises eng::Error naming it.
    ReplaySession(const ReplayOptions& options, const AppOptions& app);
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    // A level file by path (or by its path inside the configuration folder).
    std::shared_ptr<LevelMeta> ReadLevel(const std::string& path) const;
    // Sets the level up the way the level flow does (the board filled, the restrictions of level
    // `levelNumber` from the configuration's economy file, below 1 none) and places the camera.
    void Start(const std::shared_ptr<LevelMeta>& level, int levelNumber);
    // Starts a level anew as a session just made with `seed` would: the game's generator is
    // seeded again and the last play's events, errors and finale are forgotten. The simulator
    // plays many levels on one session this way.
    void Restart(const std::shared_ptr<LevelMeta>& level, int levelNumber, uint64_t seed);

    void Tap(int x, int y);
    // Why a tap on cell (x, y) reaches no piece of the board ("is off the board (9 x 9)", "is on
    // a hole"); empty when it lands on a cell of the board.
    std::string TapMiss(int x, int y) const;
    void Wait(double seconds);
    // Aims an in-level booster at a cell through the board's target selection and applies it, as
    // the level flow does once the player has chosen the cell; raises eng::Error for a cell the
    // board does not take.
    void Booster(const std::string& name, int x, int y);
    // Runs frames (at least one) until the board is settled; false when it has not within the limit.
    // A play that has just been won plays its finale first, as the level flow does.
    bool Settle(double maxSeconds);
    // "win", "lose" or empty while the level goes on.
    std::string End() const;

    // The board and the play as one JSON object (see the command's help).
    Json Snapshot() const;
    std::string Readable() const;
    const std::vector<Json>& Events() const { return _events; }
    // Counts how often this clip is played from now on, events kept or not.
    void CountSound(std::string clip) {
        _countedClip = std::move(clip);
        _countedPlays = 0;
    }
    int CountedSounds() const { return _countedPlays; }
    // Errors the frame tasks of the play logged since the last call.
    std::vector<std::string> TakeErrors();

    eng::Engine& Engine() { return *_engine; }
    GameplayFieldController& Controller();
    ChipsField& Field();
    // The catalogues the session read.
    const m2::Config& Catalogues() const { return *_config; }
    m2::Config& Catalogues() { return *_config; }

private:
    std::optional<std::string> ReadConfigFile(const std::string& name) const;
    std::string ConfigPath(const std::string& name) const;

    // Puts back the thread's mode and log hook however the session ends, even when building it
    // fails half-way (the board's rig clears the lookup maps). Declared first: it goes last.
    struct ThreadState {
        UiMode Mode;
        eng::Log::Listener Log;
        ThreadState();
        ~ThreadState();
        ThreadState(const ThreadState&) = delete;
        ThreadState& operator=(const ThreadState&) = delete;
    };
    ThreadState _thread;
    std::vector<std::string> _errors;
    ReplayOptions _options;
    std::unique_ptr<eng::Engine> _engine;
    std::unique_ptr<eng::HeadlessRunner> _runner;
    std::unique_ptr<m2::Config> _config;
    std::unique_ptr<GameplayScreenBridge> _bridge;
    std::unique_ptr<BoardRig> _rig;
    UiGameplayScreen* _screen = nullptr;
    std::vector<Json> _events;
    std::string _countedClip;
    int _countedPlays = 0;
    bool _finalePlayed = false;
};

// The level number a level file's name gives ("Levels/0003.json" is 3); 0 for a name that is
// not a number.
int LevelNumberOfFile(const std::string& path);

// Runs the replay and prints what happened; returns the exit code (2 for bad input).
int RunReplay(const ReplayOptions& options, const AppOptions& app, std::ostream& out, std::ostream& err);

// Adds the "replay" subcommand; `run` is set to it when chosen.
void AddReplayCommand(CLI::App& app, const AppOptions& options, CommandRunner& run);

}  // namespace m2
