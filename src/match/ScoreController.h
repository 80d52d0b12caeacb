#pragma once
#include <vector>

#include "engine/Tween.h"

namespace m2 {

class GameplayUiBridge;
struct TargetPlayData;

// The score of the current level and its three stars, shown on the gameplay screen's score bar.
class ScoreController {
public:
    static constexpr int kPointsPerTarget = 500;

    GameplayUiBridge* UiHierarhy = nullptr;
    float Score = 0;
    float MaxScore = 0;
    float NextStarScore = 0;
    float OneStarStep = 0;
    int StarsAchieved = 0;

    void Init(GameplayUiBridge* ui) { UiHierarhy = ui; }
    // Three star steps share the points of the level's targets.
    void OnLevelStart(const std::vector<TargetPlayData>& targets);
    // A counted piece landed on its target counter.
    void OnTargetLanded();
    void AddScore(float points);
    // Tweens the bar and earns at most one star per call.
    void UpdateScoreUi();

private:
    eng::TweenRef _progress;
};

}  // namespace m2
