/*
 * Checks the bridge between the score logic and the gameplay screen without starting a whole game:
 * one test clicks the screen and reads the score, the other calls the bridge and reads back
 * positions and text.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "app/GameplayScreenBridge.h"
#include "match/ScoreController.h"
#include "ui/UiGameplayScreen.h"
#include "ui/UiLayout.h"

using namespace m2;

namespace {

class GameplayScreenBridgeTest : public testsupport::EngineFixture {
protected:
    GameplayScreenBridgeTest() {
        eng::GameObject* canvas = E().CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>();
        canvas->AddComponent<eng::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920}, {0, 0});
        screen = UiGameplayScreen::Create(E(), canvas);
        bridge = std::make_unique<GameplayScreenBridge>(*screen, E().MainCamera());
    }
    UiGameplayScreen* screen = nullptr;
    // Destroyed before the base fixture, so the bridge goes while the engine it was built on is
    // still there.
    std::unique_ptr<GameplayScreenBridge> bridge;
};

TEST_F(GameplayScreenBridgeTest, ThirdStarAddsPointsOnlyWithCheats) {
    ScoreController score;
    score.Init(bridge.get());
    score.OnLevelStart({});
    auto* star = screen->Stars[2]->GetComponent<eng::Button>();
    ASSERT_NE(star, nullptr);
    star->Click();
    EXPECT_EQ(score.Score, 0);
    // Set after Init and a first click, so the switch has to be read at each click; the exact
    // total below also shows that the earlier click added nothing.
    bridge->CheatsEnabled = true;
    star->Click();
    EXPECT_EQ(score.Score, ScoreController::kPointsThirdStarClick);
}

TEST_F(GameplayScreenBridgeTest, FinaleTrailsStartAtTheRocketPointAndTheCounterShowsTheMoves) {
    eng::Vec3 from;
    ASSERT_TRUE(bridge->FinaleTrailStart(from));
    EXPECT_EQ(from, UiGameplayScreen::CanvasToWorld(ui::CanvasCenter(screen->RocketsStartPos), E().MainCamera()));
    // Without the rocket point the trails leave the moves counter.
    screen->RocketsStartPos = nullptr;
    ASSERT_TRUE(bridge->FinaleTrailStart(from));
    EXPECT_EQ(from, UiGameplayScreen::CanvasToWorld(ui::CanvasCenter(screen->TargetMoves2->Owner()), E().MainCamera()));
    bridge->SetMoves(3);
    EXPECT_EQ(screen->TargetMoves2->Value, "3");
    // 3 is written as digits, but 1004 must blank the text; the "3" set just before proves it is
    // really cleared.
    bridge->SetMoves(1004);
    EXPECT_EQ(screen->TargetMoves2->Value, "");
}

}  // namespace
