/*
 * Drives a whole game by feeding pointer and key events to the engine and running frames between
 * them. Start or Launch comes first, as Game and Ui dereference the game it makes. Click looks the
 * object up, checks that a press would reach it, and only then sends the events. The thread's
 * shared instances are reset before and after, so games run one after another on a thread do not
 * meet.
 */
#include "app/HeadlessGame.h"

#include <algorithm>

#include "app/Match2Game.h"
#include "core/UiMode.h"
#include "engine/Log.h"
#include "match/BoardRig.h"
#include "meta/HeartController.h"
#include "ui/UiHierarhy.h"
#include "ui/UiLayout.h"
#include "ui/UiTextMetrics.h"

namespace m2 {

void HeadlessGame::ResetThreadState() {
    BoardRig::ResetThreadState();
    HeartController::ResetInstance();
    ui::UiHierarhy::Reset();
    ui::UiTextMetrics::SetMeasure(nullptr);
    eng::Log::SetExceptionListener(nullptr);
    GameMode::Set(UiMode::Tests);
}

HeadlessGame::HeadlessGame(eng::Engine& engine, eng::HeadlessRunner& runner, GameSettings settings)
    : _engine(engine), _runner(runner), _settings(std::move(settings)) {
    ResetThreadState();
}

HeadlessGame::~HeadlessGame() {
    // The scene is destroyed and purged before the reset, so its OnDestroy runs while the shared
    // instances are still there.
    if (_game) _game->Owner()->Destroy();
    _engine.Objects().Purge();
    ResetThreadState();
}

void HeadlessGame::Start() {
    Launch();
    _runner.Frames(2);
}

void HeadlessGame::Launch() {
    _game = Match2Game::CreateScene(_engine, _settings);
    _game->Start();
}

ui::UiHierarhy& HeadlessGame::Ui() { return *_game->UiHierarhy; }

eng::GameObject* HeadlessGame::Find(const std::string& path) const {
    return _game && _game->UiHierarhy ? _game->UiHierarhy->Find(path) : nullptr;
}

bool HeadlessGame::IsShown(const std::string& path) const { return ui::IsShown(Find(path)); }

std::string HeadlessGame::Click(const std::string& path) {
    eng::GameObject* obj = Find(path);
    if (!obj) return "no object " + path;
    if (!ui::IsShown(obj)) return path + " is hidden";
    const eng::Vec2 canvas = ui::CanvasCenter(obj);
    eng::GameObject* hit = eng::Input::HitTest(_engine.Root(), canvas);
    // A hit on a child, such as a button's label, counts as reaching the object.
    if (!hit || !hit->IsDescendantOf(obj)) return path + " is covered by " + (hit ? hit->Path() : std::string("nothing"));
    const eng::Vec2 screen = ui::ScreenPoint(obj);
    _engine.Input().PointerDown(screen);
    _runner.Frame();
    _engine.Input().PointerUp(screen);
    _runner.Frame();
    return {};
}

std::string HeadlessGame::ClickAndSettle(const std::string& path, double settleSeconds) {
    std::string why = Click(path);
    // Runs even when the click failed; endless tweens do not count, or a looping one would use up
    // the whole time.
    _runner.RunUntil([this] { return !_engine.Tweens().AnyFiniteRunning(); }, settleSeconds);
    return why;
}

int HeadlessGame::CloseMapPopUps() {
    static constexpr const char* kCloses[] = {"ChallangeProgress/Panel/Close", "ChallangeComplete/Panel/OkBtn", "FirstOffer/Panel/Close",
                                              "SpecialOffer/Panel/Close",      "UiChestOpen/Panel/CollectBtn", "IAP_ChestOpen/Panel/CollectBtn",
                                              "LevelUpChallange/Panel/Close"};
    constexpr int kMost = 8;  // more than a map entry ever queues
    int closed = 0;
    while (closed < kMost) {
        // The next pop-up takes its turn a frame after the last one closed, then opens.
        _runner.Frames(2);
        _runner.RunUntil([this] { return !_engine.Tweens().AnyFiniteRunning(); }, 2);
        const auto shown = std::find_if(std::begin(kCloses), std::end(kCloses), [this](const char* path) { return IsShown(path); });
        // A close button that cannot be pressed ends the loop, since the same one would be found
        // again.
        if (shown == std::end(kCloses) || !ClickAndSettle(*shown).empty()) break;
        ++closed;
    }
    return closed;
}

void HeadlessGame::TapCell(int x, int y) {
    // Board rows grow downwards while world y grows upwards: the centre of cell (2, 3) is (2.5,
    // -3.5).
    const eng::Vec2 screen = _engine.MainCamera().WorldToScreen({x + 0.5f, -y - 0.5f, 0});
    _engine.Input().PointerDown(screen);
    _runner.Frame();
    _engine.Input().PointerUp(screen);
    _runner.Frame();
}

void HeadlessGame::BackKey() {
    _engine.Input().BackKey();
    _runner.Frame();
}

void HeadlessGame::TypeText(const std::string& text) {
    _engine.Input().TypeText(text);
    _runner.Frame();
}

}  // namespace m2
