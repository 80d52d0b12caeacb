/*
 * Checks how the score grows and when stars are earned. Points come from explosions, leftover
 * moves, star clicks and landed target pieces; a refresh compares the total with the next
 * threshold and reports a new star to the recording screen. Most tests call the score controller
 * directly after OnLevelStart, and the last one goes through a real tap.
 */
#include <gtest/gtest.h>

#include "BombFixture.h"

using namespace m2;

namespace {

class ScoreTest : public matchtest::BombFixture {
protected:
    ScoreTest() { UseRecordingUi(); }
    ScoreController& Score() { return controller.ScoreController; }
    // Two entries of 6 and 4, so the ten is a sum over the targets.
    static std::vector<TargetPlayData> TargetsOfTen() {
        std::vector<TargetPlayData> t(2);
        t[0].Count = 6;
        t[1].Count = 4;
        return t;
    }
};

TEST_F(ScoreTest, StarThresholdsForTargetsOfTenInBothModes) {
    struct Case {
        UiMode Mode;
        float Step;
    };
    for (const Case& c : {Case{UiMode::Dev, 1666}, Case{UiMode::Tests, 2500}}) {
        GameMode::Set(c.Mode);
        // Both modes share one recorder, so the first round's stars must go before the second.
        rui.StarsLit.clear();
        Score().OnLevelStart(TargetsOfTen());
        EXPECT_EQ(Score().OneStarStep, c.Step);
        EXPECT_EQ(Score().MaxScore, 3 * c.Step);
        // One point short of the first threshold must not earn the star.
        Score().AddScore(c.Step - 1);
        EXPECT_EQ(Score().StarsAchieved, 0);
        for (int star = 1; star <= 3; ++star) {
            // Adds just the gap to the next threshold: in Tests mode 2500 - 2499 = 1 for the first
            // star, then 2500 for each of the others.
            Score().AddScore(c.Step * static_cast<float>(star) - Score().Score);
            EXPECT_EQ(Score().StarsAchieved, star) << "at " << Score().Score;
            EXPECT_EQ(Score().NextStarScore, c.Step * static_cast<float>(star + 1));
        }
        EXPECT_EQ(rui.StarsLit, (std::vector<int>{0, 1, 2}));
        // Past the third star nothing more lights up, and the bar stays full.
        Score().AddScore(10000);
        EXPECT_EQ(Score().StarsAchieved, 3);
        Step(40);
        EXPECT_FLOAT_EQ(ui.Fill->LocalScale.x, 1.0f);
    }
}

// 10000 points lie beyond the third threshold in either mode (4998 or 7500), yet each refresh
// grants a single star. The two later calls add no points and bring the second and third.
TEST_F(ScoreTest, AtMostOneStarIsEarnedPerRefresh) {
    Score().OnLevelStart(TargetsOfTen());
    Score().OnRocketExplosion("disco-disco");
    EXPECT_EQ(Score().Score, 10000);
    EXPECT_EQ(Score().StarsAchieved, 1);
    // A colour disco of a cascade scores nothing but still refreshes: the next star comes then.
    Score().OnRocketExplosion("red_disco");
    EXPECT_EQ(Score().StarsAchieved, 2);
    Score().UpdateScoreUi();
    EXPECT_EQ(Score().StarsAchieved, 3);
}

TEST_F(ScoreTest, PointsPerExplosionMoveAndStarClick) {
    const std::pair<const char*, int> table[] = {
        {"vrocket", 250},      {"hrocket", 250},    {"bomb", 500},          {"disco", 1000},      {"rocket-rocket", 1000},
        {"bomb-rocket", 1500}, {"bomb-bomb", 2000}, {"disco-rocket", 2500}, {"disco-bomb", 3000}, {"disco-disco", 10000},
        {"red_disco", 0},      {"green_disco", 0},  {"rocket", 0},
    };
    for (auto [id, points] : table) EXPECT_EQ(ScoreController::PointsOf(id), points) << id;
    Score().OnLevelStart({});
    Score().MoveToScores(7);
    EXPECT_EQ(Score().Score, 2000) << "a move is worth the same whatever the count";
    ASSERT_TRUE(rui.StarClick);
    // The click adds 5000 to the 2000 already given for the moves.
    rui.StarClick();
    EXPECT_EQ(Score().Score, 7000);
}

TEST_F(ScoreTest, ALandedTargetPieceScoresAndALevelStartResets) {
    Load(matchtest::LevelSpec{.Field = {"red red green", "green blue blue"}, .Targets = {{"red", 4}}});
    Tap(0, 0);
    // The tap takes two of the four reds wanted, which makes 500 for each piece.
    EXPECT_EQ(Score().Score, 1000);
    Load(matchtest::LevelSpec{.Field = {"red red green", "green blue blue"}, .Targets = {{"red", 4}}});
    EXPECT_EQ(Score().Score, 0);
    EXPECT_EQ(Score().StarsAchieved, 0);
}

}  // namespace
