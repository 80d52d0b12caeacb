#include "app/GameplayScreenBridge.h"

#include "ui/UiGameplayBoosters.h"
#include "ui/UiGameplayScreen.h"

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

}  // namespace m2
