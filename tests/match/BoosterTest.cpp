/*
 * Runs the four boosters on small boards and checks what each one uses up, reports and leaves
 * behind. Use starts ProcessBooster at a given cell and skips the aiming step, which the first
 * test drives by itself through WaitBoosterTarget. The recording screen collects the avatars
 * shown, the fixture's callbacks collect explosions, and checks counts the end checks. The effects
 * are spread over frames, so tests run the task to its end before they read the final board.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "BombFixture.h"

using namespace m2;
using matchtest::LevelSpec;

namespace {

class BoosterTest : public matchtest::BombFixture {
protected:
    BoosterTest() {
        UseRecordingUi();
        controller.OnCheckEnd = [this] { ++checks; };
    }
    // Applies a booster the way the level flow does once its cell was chosen.
    eng::TaskRef Use(const std::string& name, int x, int y) {
        // The index found from the name is also the slot in UsedBoosters and the number the avatar
        // is shown with: 0 for single, 1 for vertical, 2 for horizontal, 3 for randomize.
        return controller.StartTask(controller.ProcessBooster(name, GameplayFieldController::BoosterIndex(name), x, y));
    }
    int checks = 0;
};

TEST_F(BoosterTest, TargetSelectionTakesAnyCellOfTheBoardAndPlaysNoMove) {
    Load(LevelSpec{.Field = {"red red box", "green blue green"}, .Moves = 7});
    // While input is locked there is nothing to aim.
    controller.LockMouseDown = true;
    // Asked for under the lock, the selection does not start, so the tap below plays the red pair
    // as a normal move and 7 becomes 6.
    controller.WaitBoosterTarget();
    controller.LockMouseDown = false;
    Tap(0, 0);
    EXPECT_EQ(Moves(), 6);

    Load(LevelSpec{.Field = {"red red box", "green blue green"}, .Moves = 7});
    controller.WaitBoosterTarget();
    // The board is three cells wide, so x = 3 is the first column past its edge.
    controller.OnBoosterMouseDown(3, 0);
    controller.OnBoosterMouseDown(-1, 1);
    EXPECT_FALSE(controller.BoosterTargetSelected) << "presses outside the board are ignored";
    controller.LockMouseDownByGuide = true;
    Tap(2, 0);
    EXPECT_FALSE(controller.BoosterTargetSelected) << "a guide's lock holds the selection too";
    controller.LockMouseDownByGuide = false;
    // The target here is a box: a cell does not need a plain piece to be chosen.
    Tap(2, 0);
    ASSERT_TRUE(controller.BoosterTargetSelected);
    EXPECT_EQ(*controller.BoosterTargetSelected, (eng::Vec2{2, 0}));
    // Choosing a cell does not end the selection; a later press replaces the earlier one until
    // DisableBoosterMode.
    Tap(0, 0);
    EXPECT_EQ(*controller.BoosterTargetSelected, (eng::Vec2{0, 0}));
    EXPECT_EQ(Moves(), 7);
    EXPECT_EQ(Id(0, 0), "red");
    // With the mode off, the same tap on the same pair costs a move again.
    controller.DisableBoosterMode();
    Tap(0, 0);
    EXPECT_EQ(Moves(), 6);
}

TEST_F(BoosterTest, SingleOnAnEmptyCellOrABombIsSpentAndNothingHappens) {
    // The first pass aims at the empty cell, the second at the bomb.
    for (auto [x, y] : {std::pair{1, 0}, std::pair{2, 0}}) {
        Load(LevelSpec{.Field = {"red . bomb", "green blue green"}});
        const auto before = Rows();
        auto task = Use(GameplayFieldController::kBoosterSingle, x, y);
        // The task ends within the call that starts it, before a frame has passed.
        EXPECT_FALSE(task.IsRunning());
        EXPECT_FALSE(controller.LockMouseDown);
        EXPECT_EQ(Level().UsedBoosters[0], 1);
        // Thirty frames give a delayed effect time to show up before the board is compared.
        Step(30);
        EXPECT_EQ(Rows(), before);
        EXPECT_EQ(checks, 0) << "no end check after a booster that did nothing";
        EXPECT_TRUE(rui.Avatars.empty());
    }
}

TEST_F(BoosterTest, SingleHitsTheTappedPieceOnceAndWaitsForTheAvatar) {
    Load(LevelSpec{.Field = {"red box green", "green blue green"}, .Moves = 5});
    auto task = Use(GameplayFieldController::kBoosterSingle, 1, 0);
    EXPECT_TRUE(controller.LockMouseDown);
    // The board has settled long before the avatar's animation is over.
    rui.AvatarTail = 3;
    // The fake screen reads AvatarTail only after its 0.2 second strike, so the value set after
    // the start still counts.
    RunUntil([&] { return Hits(1, 0) == 1; }, 5, "the box to be hit");
    Step(60);
    // The hit has landed, but the task and the input lock last until the avatar's end callback.
    EXPECT_TRUE(task.IsRunning());
    EXPECT_TRUE(controller.LockMouseDown);
    RunUntilEnded(task);
    EXPECT_TRUE(rui.AvatarOver);
    EXPECT_FALSE(controller.LockMouseDown);
    EXPECT_EQ(Id(1, 0), "box");
    EXPECT_EQ(Moves(), 5) << "a booster is no move";
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(rui.Avatars, (std::vector<int>{0}));
    EXPECT_EQ(CountSound("lvl_booster_single"), 1);
    EXPECT_TRUE(Explosions.empty()) << "a single hit is no explosion";
}

TEST_F(BoosterTest, VerticalClearsTheRowUpToABlockingPiece) {
    Load(LevelSpec{.Field = {"red green blue wall yellow", "blue red green blue red"}});
    // Holding the piece itself keeps the check meaningful: a refill could put another yellow into
    // the same cell, and the id alone would not tell them apart.
    const ChipPtr beyond = Cell(4, 0)->Value->shared_from_this();
    RunUntilEnded(Use(GameplayFieldController::kBoosterVertical, 1, 0));
    // The booster named vertical fires a rocket along the row. It counts red, green and blue, 3 in
    // all; the wall stops it before the yellow.
    EXPECT_EQ(Explosions, (std::vector<std::pair<std::string, int>>{{"hrocket", 3}}));
    EXPECT_FALSE(beyond->IsMarkedAsDestroyed());
    EXPECT_EQ(Id(4, 0), "yellow");
    EXPECT_EQ(Hits(3, 0), 2);
    EXPECT_EQ(rui.Avatars, (std::vector<int>{1}));
    EXPECT_EQ(CountSound("lvl_booster_row"), 1);
    // The booster's own rocket has no bomb entry, so no trail of its own.
    EXPECT_EQ(CountSound("lvl_rocket"), 0);
    EXPECT_EQ(controller.ScoreController.Score, 250);
    EXPECT_EQ(Level().UsedBoosters[1], 1);
}

TEST_F(BoosterTest, HorizontalClearsTheColumnAndSetsOffABombOnIt) {
    Load(LevelSpec{.Field = {"red green blue", "blue bomb red", "green red green", "red blue red"}});
    RunUntilEnded(Use(GameplayFieldController::kBoosterHorizontal, 1, 3));
    EXPECT_EQ(Explosions.size(), 2u);
    EXPECT_EQ(CountExplosions("bomb"), 1);
    // The column holds green, bomb, red and blue, which makes 4. The bomb reports an explosion of
    // its own, and the search leaves the order of the two open.
    EXPECT_NE(std::find(Explosions.begin(), Explosions.end(), std::pair<std::string, int>{"vrocket", 4}), Explosions.end());
    EXPECT_EQ(rui.Avatars, (std::vector<int>{2}));
    EXPECT_EQ(CountSound("lvl_booster_col"), 1);
    EXPECT_EQ(controller.ScoreController.Score, 750);
    // The bomb set off on the way does not add an end check; the whole booster gets one.
    EXPECT_EQ(checks, 1);
}

TEST_F(BoosterTest, RandomizeReshufflesThePlainChipsWithItsAvatar) {
    Load(LevelSpec{.Field = {"red green blue box", "blue yellow red green"}});
    // Ids in sorted order ignore position, so equal lists mean that pieces changed places but none
    // was added, removed or recoloured.
    auto sorted = [this] {
        std::vector<std::string> ids;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) ids.push_back(Id(x, y));
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const auto before = sorted();
    RunUntilEnded(Use(GameplayFieldController::kBoosterRandomize, 0, 0));
    EXPECT_EQ(sorted(), before);
    // The box is not a plain chip and keeps its cell through the shuffle.
    EXPECT_EQ(Id(3, 0), "box");
    EXPECT_EQ(rui.Avatars, (std::vector<int>{3}));
    EXPECT_EQ(CountSound("lvl_booster_shuffle"), 1);
    EXPECT_EQ(Level().UsedBoosters[3], 1);
    EXPECT_FALSE(controller.LockMouseDown);
}

}  // namespace
