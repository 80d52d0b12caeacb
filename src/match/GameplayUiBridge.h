#pragma once
#include <functional>

#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Task.h"

namespace m2 {

class LevelData;

// What the board needs of the gameplay screen. The board never knows screens: the level flow
// gives it an object that forwards to the screen it shows. Every method may be called while no
// level is on screen.
class GameplayUiBridge {
public:
    virtual ~GameplayUiBridge() = default;

    // Where a piece counted for target `index` flies to, in world space; false when the screen
    // shows no counter for it.
    virtual bool TargetFlightDestination(int index, eng::Vec3& world) const = 0;
    // A counted piece landed: the counter of target `index` shows `count`.
    virtual void SetTargetCount(int index, int count) = 0;
    // Every target counter shows the play's current counts again (jelly changes them all).
    virtual void RewdrawTargets(const LevelData& level) = 0;
    // The in-level booster bar ignores its buttons while paused.
    virtual void SetBoostersPaused(bool paused) = 0;
    // The score bar's fill, whose horizontal scale shows the score; null when there is none.
    virtual eng::GameObject* ProgressFill() = 0;
    // The star icon `index` lights up.
    virtual void AnimateStar(int index) = 0;
    // The moves counter shows this number (nothing above the endless-move count).
    virtual void SetMoves(int /*movesLeft*/) {}
    // Where the level-win finale's trails start, in world space: the screen's rocket start point,
    // else its moves counter; false when it has neither.
    virtual bool FinaleTrailStart(eng::Vec3& /*world*/) const { return false; }
    // cb runs for each click on the score bar's third star (a designer's shortcut to full stars).
    virtual void OnThirdStarClick(std::function<void()> /*cb*/) {}
    // The booster bar's large avatar for booster `index`: returns at the avatar's strike and calls
    // onDone when its animation is over. A bar without avatars calls onDone at once.
    virtual eng::Task ShowBigBooster(int /*index*/, std::function<void()> onDone) {
        if (onDone) onDone();
        co_return;
    }
};

}  // namespace m2
