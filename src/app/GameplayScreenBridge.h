#pragma once
#include "match/GameplayUiBridge.h"

namespace eng {
class Camera;
}

namespace m2 {

class UiGameplayScreen;

// Hands the board what it needs of the gameplay screen: the counters its pieces fly to (through
// the main camera), the score bar and the booster bar.
class GameplayScreenBridge : public GameplayUiBridge {
public:
    GameplayScreenBridge(UiGameplayScreen& screen, const eng::Camera& camera) : _screen(screen), _camera(camera) {}

    // The third star's click adds points only for designers: a player tapping the bar must not
    // earn stars. The game sets it from its cheats switch.
    bool CheatsEnabled = false;

    bool TargetFlightDestination(int index, eng::Vec3& world) const override;
    void SetTargetCount(int index, int count) override;
    void RewdrawTargets(const LevelData& level) override;
    void SetBoostersPaused(bool paused) override;
    eng::GameObject* ProgressFill() override;
    void AnimateStar(int index) override;
    void SetMoves(int movesLeft) override;
    bool FinaleTrailStart(eng::Vec3& world) const override;
    void OnThirdStarClick(std::function<void()> cb) override;
    eng::Task ShowBigBooster(int index, std::function<void()> onDone) override;

private:
    UiGameplayScreen& _screen;
    const eng::Camera& _camera;
};

}  // namespace m2
