/*
 * Passes the board's calls on to the gameplay screen, turning canvas positions into world points
 * through the main camera where the board needs them. It keeps no state but the cheats flag, and
 * copes with a screen that has no booster bar, too few stars or no trail start.
 */
#include "app/GameplayScreenBridge.h"

#include "engine/Engine.h"
#include "ui/UiGameplayBoosters.h"
#include "ui/UiGameplayScreen.h"
#include "ui/UiLayout.h"

namespace m2 {

bool GameplayScreenBridge::TargetFlightDestination(int index, eng::Vec3& world) const {
    return _screen.TargetWorldPosition(index, _camera, world);
}

void GameplayScreenBridge::SetTargetCount(int index, int count) { _screen.SetTargetCount(index, count); }
void GameplayScreenBridge::RewdrawTargets(const LevelData& level) { _screen.RewdrawTargets(level); }

void GameplayScreenBridge::SetBoostersPaused(bool paused) {
    if (_screen.Boosters) _screen.Boosters->Pause(paused);
}

eng::GameObject* GameplayScreenBridge::ProgressFill() { return _screen.ProgressFill; }
void GameplayScreenBridge::AnimateStar(int index) { _screen.AnimateStar(index); }

void GameplayScreenBridge::SetMoves(int movesLeft) { _screen.SetMoves(movesLeft); }

// The trail starts at RocketsStartPos, else at TargetMoves2's object; with neither it returns
// false and leaves world untouched.
bool GameplayScreenBridge::FinaleTrailStart(eng::Vec3& world) const {
    eng::GameObject* from = _screen.RocketsStartPos;
    if (!from && _screen.TargetMoves2) from = _screen.TargetMoves2->Owner();
    if (!from) return false;
    world = UiGameplayScreen::CanvasToWorld(ui::CanvasCenter(from), _camera);
    return true;
}

void GameplayScreenBridge::OnThirdStarClick(std::function<void()> cb) {
    if (_screen.Stars.size() < 3 || !cb) return;
    eng::GameObject* star = _screen.Stars[2];
    if (auto* image = star->GetComponent<eng::SpriteRenderer>()) image->RaycastTarget = true;
    auto* button = star->GetComponent<eng::Button>();
    if (!button) button = star->AddComponent<eng::Button>();
    // The flag is read at each click, so CheatsEnabled may be set after this call.
    button->AddListener([this, cb = std::move(cb)] {
        if (CheatsEnabled) cb();
    });
}

eng::Task GameplayScreenBridge::ShowBigBooster(int index, std::function<void()> onDone) {
    if (_screen.Boosters) {
        co_await _screen.Boosters->ShowBigBooster(index, onDone);
    } else if (onDone) {
        // Without a booster bar the callback still runs at once, so a caller waiting for it goes
        // on.
        onDone();
    }
}

}  // namespace m2
