/*
 * Runs the win finale on small boards and checks how unused moves become rockets, how those
 * rockets and the bombs already on the board go off, and what this does to the score and the move
 * counter. Most tests load a board, start the controller's finale task, run it to its end and then
 * read the explosions, sounds and shown move counts that the fixture recorded. The last two tests
 * cover the wave animation and the passing of assembly events to a registered add-on.
 */
#include <gtest/gtest.h>

#include "BombFixture.h"
#include "match/GameplayEventsHandler.h"

using namespace m2;
using matchtest::LevelSpec;

namespace {

class FinaleTest : public matchtest::BombFixture {
protected:
    FinaleTest() {
        vars = tool->Owner()->AddComponent<TestVars>();
        vars->Start();
        UseRecordingUi();
    }
    // The add-on list is shared beyond one test. Clearing it here also covers a test that stops
    // early at a failed ASSERT, and runs before the base fixture is torn down.
    ~FinaleTest() override { AddOns::Reset(); }
    // Adds up both directions, so the tests do not depend on which way a new rocket points.
    int RocketExplosions() const { return CountExplosions("vrocket") + CountExplosions("hrocket"); }
    float Score() const { return controller.ScoreController.Score; }

    TestVars* vars = nullptr;
};

TEST_F(FinaleTest, ThreeMovesAndABombBecomeThreeRocketsThenEverythingGoesOff) {
    Load(LevelSpec{.Field = {"bomb green blue green", "blue green blue green", "green blue green blue"}, .Moves = 3,
                   .Generate = {{"yellow", 1}}});
    Run(controller.ProcessLevelWinFinale());
    EXPECT_EQ(rui.MovesShown, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(Moves(), 0);
    EXPECT_EQ(CountSound("lvl_moves_to_rocket"), 1);
    // The rockets are not assemblies.
    EXPECT_TRUE(Assemblies.empty());
    EXPECT_EQ(CountExplosions("bomb"), 1);
    EXPECT_EQ(RocketExplosions(), 3);
    // 2000 for each move turned into a rocket, 500 for the bomb and 250 for each rocket: 6000 +
    // 500 + 750 = 7250.
    EXPECT_EQ(Score(), 3 * 2000 + 500 + 3 * 250);
    EXPECT_TRUE(controller.GetBombsOnField().empty());
    EXPECT_EQ(EmptyCells(), 0) << "the board refills at the end";
    EXPECT_FALSE(controller.LockMouseDown);
}

// The bombs stand in opposite corners, outside each other's square, so neither can set off the
// other: the finale has to reach both. With no move bonus the score is 2 * 500.
TEST_F(FinaleTest, NoMovesLeftSetsOffTheBombsOnly) {
    Load(LevelSpec{.Field = {"bomb green blue green", "blue green blue green", "green blue green bomb"}, .Moves = 0});
    Run(controller.ProcessLevelWinFinale());
    EXPECT_TRUE(rui.MovesShown.empty());
    EXPECT_EQ(RocketExplosions(), 0);
    EXPECT_EQ(CountExplosions("bomb"), 2);
    EXPECT_EQ(Score(), 1000);
}

TEST_F(FinaleTest, NoMovesAndNoBombMeansNoFinale) {
    Load(LevelSpec{.Field = {"red green", "green red"}, .Moves = 0});
    const auto before = Rows();
    auto task = controller.StartTask(controller.ProcessLevelWinFinale());
    // No frame is stepped in between, so the task must have ended within StartTask itself.
    EXPECT_FALSE(task.IsRunning());
    EXPECT_EQ(CountSound("lvl_moves_to_rocket"), 0);
    EXPECT_EQ(Rows(), before);
}

// All 15 pieces are plain, so the board does not limit the number to five.
TEST_F(FinaleTest, EndlessMovesGiveExactlyFiveRockets) {
    Load(LevelSpec{.Field = {"red green blue green red", "blue green red green blue", "green blue green blue green"}, .Moves = 1500});
    Run(controller.ProcessLevelWinFinale());
    EXPECT_EQ(RocketExplosions(), 5);
    EXPECT_EQ(Score(), 5 * 2000 + 5 * 250);
    ASSERT_EQ(rui.MovesShown.size(), 5u);
    // The counter of an endless level shows nothing while the rockets fly.
    for (int shown : rui.MovesShown) EXPECT_GT(shown, GameplayFieldController::kEndlessMoves);
}

TEST_F(FinaleTest, MoreMovesThanPlainPiecesTurnEveryPlainPieceIntoARocket) {
    Load(LevelSpec{.Field = {"red box green", "stone blue hole"}, .Moves = 9});
    // Locked beforehand, so that restoring the earlier state can be told from simply unlocking.
    controller.LockMouseDown = true;
    auto task = controller.StartTask(controller.ProcessLevelWinFinale());
    // Red, green and blue are the only plain pieces; box, stone and hole stay as they are. All
    // three rockets must be on the board together before the finale ends, and the counter stops at
    // 9 - 3 = 6.
    RunUntil([&] { return controller.GetBombsOnField().size() == 3; }, 5, "three rockets");
    EXPECT_TRUE(task.IsRunning());
    RunUntilEnded(task);
    EXPECT_EQ(RocketExplosions(), 3);
    EXPECT_EQ(rui.MovesShown, (std::vector<int>{8, 7, 6}));
    EXPECT_TRUE(controller.LockMouseDown) << "the lock is given back as it was";
}

TEST_F(FinaleTest, DesignersTriggerPlaysTheFinaleWithItsMoveCount) {
    Load(LevelSpec{.Field = {"red green blue green red", "blue green red green blue"}, .Moves = 20});
    vars->bombsCount = 2;
    vars->TEST_BombsOnWin();
    Settle();
    EXPECT_EQ(RocketExplosions(), 2);
    // Only the two moves asked for are spent: 20 - 2.
    EXPECT_EQ(Moves(), 18);
}

TEST_F(FinaleTest, WaveTurnsEachPieceColumnAfterColumnInTheTestsModeOnly) {
    Load(LevelSpec{.Field = {"red hole green", "blue green red"}});
    const double start = E().Tasks().GameTime();
    auto task = controller.StartTask(controller.ShowWave());
    // Five frames are about 0.083 s: the first column is already turning, the third is not yet
    // due.
    Step(5);
    EXPECT_LT(Cell(0, 0)->Value->Transform()->LocalRotation, 0.0f);
    EXPECT_EQ(Cell(2, 0)->Value->Transform()->LocalRotation, 0.0f) << "the third column starts 0.1 s later";
    EXPECT_EQ(Cell(1, 0)->Value->Transform()->LocalRotation, 0.0f) << "holes do not turn";
    RunUntilEnded(task);
    // 0.1 s for the last column plus the 0.6 s turn.
    EXPECT_NEAR(E().Tasks().GameTime() - start, 0.7, 0.05);
    EXPECT_EQ(Cell(2, 1)->Value->Transform()->LocalRotation, 0.0f);

    GameMode::Set(UiMode::Dev);
    EXPECT_FALSE(controller.StartTask(controller.ShowWave()).IsRunning());
}

TEST_F(FinaleTest, AssemblyEventsReachTheAddOnsListener) {
    std::vector<BombType> heard;
    int earlier = 0;
    // Added before the add-on exists, to show that the handler joins the listeners instead of
    // replacing them.
    controller.CbAssemblyEvent.Add([&](BombType, eng::Vec3) { ++earlier; });
    AddOns::List().push_back(std::make_shared<GameplayEventsHandler>(controller));
    GameplayEventsHandler* handler = AddOns::Find<GameplayEventsHandler>();
    ASSERT_NE(handler, nullptr);
    handler->CbAssembly = [&](BombType t, eng::Vec3) { heard.push_back(t); };
    Load(LevelSpec{.Field = {"red red red green", "blue_disco bomb green green", "blue blue blue green",
                             "green blue blue blue"}});
    Tap(0, 0);
    EXPECT_EQ(heard, (std::vector<BombType>{BombType::None}));
    // A disco with a bomb reports one assembly per bomb it makes.
    Tap(1, 1);
    // One plain match plus a bomb for each of the six blue pieces in the lower two rows: 1 + 6 =
    // 7.
    EXPECT_EQ(heard.size(), 7u);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), BombType::Bomb), 6);
    EXPECT_EQ(earlier, 7) << "earlier listeners keep hearing";
    AddOns::Reset();
    EXPECT_EQ(AddOns::Find<GameplayEventsHandler>(), nullptr);
}

}  // namespace
