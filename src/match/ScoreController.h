#pragma once
#include <string_view>
#include <vector>

#include "engine/Tween.h"

namespace m2 {

class GameplayUiBridge;
struct TargetPlayData;

// The score of the current level and its three stars, shown on the gameplay screen's score bar.
class ScoreController {
public:
    static constexpr int kPointsPerTarget = 500;
    static constexpr int kPointsPerMoveLeft = 2000;
    static constexpr int kPointsThirdStarClick = 5000;

    GameplayUiBridge* UiHierarhy = nullptr;
    float Score = 0;
    float MaxScore = 0;
    float NextStarScore = 0;
    float OneStarStep = 0;
    int StarsAchieved = 0;

    // Keeps the screen; a click on its third star adds kPointsThirdStarClick.
    void Init(GameplayUiBridge* ui);
    // Three star steps share the points of the level's targets.
    void OnLevelStart(const std::vector<TargetPlayData>& targets);
    // A counted piece landed on its target counter.
    void OnTargetLanded();
    void AddScore(float points);
    // A move left at the win, turned into a rocket: the same points whatever the count.
    void MoveToScores(int count = 1);
    // Called at the start of every explosion.
    void OnRocketExplosion(std::string_view id);
    // The points of an explosion id; 0 for a colour disco set off by a cascade or the finale.
    static int PointsOf(std::string_view id);
    // Tweens the bar and earns at most one star per call.
    void UpdateScoreUi();

private:
    eng::TweenRef _progress;
};

}  // namespace m2
