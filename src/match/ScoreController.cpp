/*
 * Adds the points of explosions, landed targets, leftover moves and a click on the third star to
 * one running score, and turns that score into a bar length and up to three stars. Each gain goes
 * through AddScore, which ends in UpdateScoreUi, so the bar and the stars follow at once.
 * OnLevelStart has to run first, because no star is earned while the step is 0.
 */
#include "match/ScoreController.h"

#include <algorithm>
#include <cmath>

#include "core/LevelData.h"
#include "core/UiMode.h"
#include "engine/Engine.h"
#include "match/GameplayUiBridge.h"

namespace m2 {
namespace {

struct ExplosionPoints {
    std::string_view Id;
    int Points;
};
// A tapped lone disco explodes as "disco"; the colour discos of cascades and the finale score nothing.
constexpr ExplosionPoints kExplosionPoints[] = {
    {"vrocket", 250},       {"hrocket", 250},       {"bomb", 500},         {"disco", 1000},       {"rocket-rocket", 1000},
    {"bomb-rocket", 1500},  {"bomb-bomb", 2000},    {"disco-rocket", 2500}, {"disco-bomb", 3000}, {"disco-disco", 10000},
};

}  // namespace

void ScoreController::Init(GameplayUiBridge* ui) {
    UiHierarhy = ui;
    if (ui) ui->OnThirdStarClick([this] { AddScore(kPointsThirdStarClick); });
}

int ScoreController::PointsOf(std::string_view id) {
    for (const auto& e : kExplosionPoints)
        if (e.Id == id) return e.Points;
    return 0;
}

void ScoreController::MoveToScores(int) { AddScore(kPointsPerMoveLeft); }

void ScoreController::OnRocketExplosion(std::string_view id) { AddScore(static_cast<float>(PointsOf(id))); }

void ScoreController::OnLevelStart(const std::vector<TargetPlayData>& targets) {
    long long total = 0;
    for (const auto& t : targets) total += t.Count;
    const long long points = total * kPointsPerTarget;
    // Integer division drops the remainder: 10 targets give 5000 points and a step of 1666, so
    // MaxScore is 4998. Under tests the step is 2500.
    const float step = static_cast<float>(GameMode::IsTests() ? points / 2 : points / 3);
    OneStarStep = NextStarScore = step;
    MaxScore = 3 * step;
    Score = 0;
    StarsAchieved = 0;
    UpdateScoreUi();
}

void ScoreController::OnTargetLanded() { AddScore(kPointsPerTarget); }

void ScoreController::AddScore(float points) {
    Score += points;
    UpdateScoreUi();
}

void ScoreController::UpdateScoreUi() {
    // Stop the running tween first, or two of them would pull the same bar to different lengths.
    _progress.Kill();
    if (UiHierarhy) {
        if (eng::GameObject* fill = UiHierarhy->ProgressFill()) {
            const float ratio = MaxScore > 0 ? std::min(1.0f, Score / MaxScore) : 0.0f;
            eng::Vec3 to = fill->LocalScale;
            to.x = ratio;
            _progress = fill->GetEngine().Tweens().Scale(fill, to, 0.6f);
        }
    }
    // The step test keeps a level without targets, where every threshold is 0, from handing out
    // stars.
    if (Score >= NextStarScore && StarsAchieved <= 2 && OneStarStep > 0) {
        if (UiHierarhy) UiHierarhy->AnimateStar(StarsAchieved);
        ++StarsAchieved;
        NextStarScore = OneStarStep * static_cast<float>(StarsAchieved + 1);
    }
}

}  // namespace m2
