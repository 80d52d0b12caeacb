#pragma once
#include <functional>
#include <string>

#include "app/GameSettings.h"
#include "engine/Engine.h"
#include "platform/headless/HeadlessRunner.h"

namespace m2 {

class Match2Game;
namespace ui {
class UiHierarhy;
}

// The whole game on a headless engine, played the way a player does: buttons are found by their
// path of names from the canvas and pressed with pointer events at their centre, the board is
// tapped through the camera, time passes by frames. Tests, bots and the simulator drive it.
class HeadlessGame {
public:
    HeadlessGame(eng::Engine& engine, eng::HeadlessRunner& runner, GameSettings settings);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Builds the scene and runs the two start-up frames.
    void Start();
    // Builds the scene and starts it, without running a frame.
    void Launch();
    Match2Game& Game() { return *_game; }
    ui::UiHierarhy& Ui();

    // The object at a path from the canvas ("MainScreen/PlayBtn"); null when missing.
    eng::GameObject* Find(const std::string& path) const;
    // Shown in the scene and not hidden by any ancestor.
    bool IsShown(const std::string& path) const;
    // Presses and releases at the object's centre (two frames). Returns what stood in the way,
    // empty when the press reached it: a missing or hidden object, or another object on top.
    std::string Click(const std::string& path);
    // Click, then frames until nothing of the interface animates (at most `settleSeconds`).
    std::string ClickAndSettle(const std::string& path, double settleSeconds = 3);
    // Taps away, one after another as each takes its turn, the pop-ups the map opens by itself
    // (the live events' progress, offers and reward chests); returns how many it closed.
    int CloseMapPopUps();
    // A tap on board cell (x, y).
    void TapCell(int x, int y);
    void BackKey();
    void TypeText(const std::string& text);

    void Frames(int n) { _runner.Frames(n); }
    void RunFor(double seconds) { _runner.RunFor(seconds); }
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds) { return _runner.RunUntil(condition, maxSeconds); }

    // Clears the per-thread state every game keeps (maps, instances, mode), before and after.
    static void ResetThreadState();

private:
    eng::Engine& _engine;
    eng::HeadlessRunner& _runner;
    GameSettings _settings;
    Match2Game* _game = nullptr;
};

}  // namespace m2
