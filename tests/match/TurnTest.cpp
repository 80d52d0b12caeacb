/*
 * Checks what happens around a tap: the move count, the check at the end of a turn, reshuffles of
 * boards without a move, hint sprites, bomb limits, and pieces that heal or change colour between
 * turns. Most tests load a small board from a LevelSpec, tap it, and then read moves, sounds, hits
 * and ids. The reshuffle tests make no tap; they run the controller's check directly through
 * RunCheck, which also measures the engine time it took.
 */
#include <gtest/gtest.h>

#include "MatchFixture.h"

using namespace m2;
using matchtest::LevelSpec;

namespace {

class TurnTest : public matchtest::MatchFixture {
protected:
    std::string Sprite(int x, int y) { return Cell(x, y)->Value->Renderer->SpriteName; }
    // Runs the check as a controller task until it ends, with a limit of 20, and returns the
    // engine time that passed. That is near 0 when the board has a move and about 1.4 for each
    // reshuffle.
    double RunCheck() {
        const double start = E().Time();
        auto task = controller.StartTask(controller.CheckAndReshuffle(0));
        RunUntilEnded(task, 20);
        return E().Time() - start;
    }
};

TEST_F(TurnTest, MovesCountDownToZeroOnlyOnMoveLevels) {
    int changes = 0;
    controller.OnMovesCountChange = [&] { ++changes; };
    Load(LevelSpec{.Field = {"red red", "blue blue"}, .Moves = 1});
    Tap(0, 0);
    EXPECT_EQ(Moves(), 0);
    Tap(0, 1);
    EXPECT_EQ(Moves(), 0);  // never below 0
    // Two taps, two calls: the second one starts at 0 moves and is reported although the number
    // stays the same.
    EXPECT_EQ(changes, 2);

    Load(LevelSpec{.Field = {"red red", "blue blue"}, .Moves = 7, .Restriction = "time"});
    Tap(0, 0);
    EXPECT_EQ(Moves(), 7);
    EXPECT_EQ(changes, 3);  // still told
}

TEST_F(TurnTest, EndCheckRunsOnceAfterEveryResolvedTapAndNotForRefusals) {
    int checks = 0;
    bool lockedDuringCheck = false;
    controller.OnCheckEnd = [&] {
        ++checks;
        // The lock is sampled inside the callback because it is already released when Tap returns.
        lockedDuringCheck = controller.LockMouseDown;
    };
    Load(LevelSpec{.Field = {"red red blue"}});
    Tap(2, 0);
    EXPECT_EQ(checks, 1);  // a single is a tap too: resolved, without a move
    Tap(0, 0);
    EXPECT_EQ(checks, 2);
    EXPECT_TRUE(lockedDuringCheck);
    EXPECT_FALSE(controller.LockMouseDown);
}

TEST_F(TurnTest, BoardWithAFreeBombIsNotReshuffled) {
    Load(LevelSpec{.Field = {"red blue", "bomb red"}});
    // One reshuffle would take 1.4, so this bound leaves no room for any.
    EXPECT_LT(RunCheck(), 0.02);
    EXPECT_EQ(CountSound("lvl_booster_shuffle"), 0);
}

TEST_F(TurnTest, BombOrPairUnderABubbleLockerIsNoMove) {
    // The only pair and the only bomb are locked; the one free chip can never make a move.
    Load(LevelSpec{.Field = {"red red", "bomb blue"}, .Bubbles = {"bubble bubble", "bubble ."}});
    RunCheck();
    // The check gives up after 4 tries. If a locked pair or bomb counted as a move, there would be
    // no reshuffle at all.
    EXPECT_EQ(CountSound("lvl_booster_shuffle"), 4);
}

TEST_F(TurnTest, ReshuffleWithoutAMoveMovesOnlyPlainChips) {
    // No two equal chips touch, so the check finds no move at first.
    Load(LevelSpec{.Field = {"red blue red", "stone green blue", "blue red green"}});
    const double t = RunCheck();
    // How many tries it takes depends on where the chips land, so the expected time below scales
    // with the number of sounds played.
    EXPECT_GE(CountSound("lvl_booster_shuffle"), 1);
    // Each reshuffle takes 1.4 s without the booster's avatar.
    EXPECT_NEAR(t, 1.4 * CountSound("lvl_booster_shuffle"), 0.05 * CountSound("lvl_booster_shuffle"));
    EXPECT_EQ(Id(0, 1), "stone");
    std::multiset<std::string> colours;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            if (Id(x, y) != "stone") colours.insert(Id(x, y));
    // A multiset ignores places: chips may trade cells, but none may be recoloured, added or lost.
    EXPECT_EQ(colours, (std::multiset<std::string>{"red", "red", "red", "blue", "blue", "blue", "green", "green"}));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const eng::Vec3 p = Cell(x, y)->Value->Transform()->LocalPosition;
            // Rows count downwards while y points up, so the view of cell (1, 2) must rest at (1,
            // -2, 0).
            EXPECT_EQ(p, (eng::Vec3{static_cast<float>(x), static_cast<float>(-y), 0})) << x << "," << y;
        }
}

TEST_F(TurnTest, FourFruitlessReshufflesEndTheLevel) {
    // Three colours on three cells around stones can never touch.
    LevelSpec spec{.Field = {"red stone blue", "stone green stone"}, .Targets = {{"red", 5}, {"box", 2}}};
    Load(spec);
    const double t = RunCheck();
    EXPECT_EQ(CountSound("lvl_booster_shuffle"), 4);
    EXPECT_NEAR(t, 4 * 1.4, 0.2);
    // Giving up clears what was left of both targets, 5 and 2, and redraws the display once for
    // the two together.
    EXPECT_EQ(Level().Targets[0].Count, 0);
    EXPECT_EQ(Level().Targets[1].Count, 0);
    EXPECT_EQ(ui.Redraws, 1);
}

TEST_F(TurnTest, HintSpritesShowTheBombAGroupWouldLeave) {
    // The groups checked here have 7, 5, 8, 8 and 2 pieces, and one yellow is alone. Five show a
    // rocket, seven and eight a bomb, and nine on the second board a disco; a pair or a single
    // keeps its plain sprite.
    Load(LevelSpec{.Field = {"red red red red red red red", "blue blue blue blue blue green yellow",
                             "green green green green green green green", "yellow yellow yellow yellow yellow yellow yellow",
                             "blue blue green blue blue green yellow"}});
    EXPECT_EQ(Sprite(0, 0), "red_bombC");     // 7
    EXPECT_EQ(Sprite(0, 1), "blue_rocketC");  // 5
    EXPECT_EQ(Sprite(0, 2), "green_bombC");   // 7 and the one above them
    EXPECT_EQ(Sprite(5, 1), "green_bombC");
    EXPECT_EQ(Sprite(0, 3), "yellow_bombC");  // 7 and the one below them
    EXPECT_EQ(Sprite(6, 1), "yellow");        // a single
    EXPECT_EQ(Sprite(0, 4), "blue");          // 2
    Load(LevelSpec{.Field = {"red red red red red red red red red"}});
    EXPECT_EQ(Sprite(4, 0), "red_discoC");
}

TEST_F(TurnTest, AssembleLimitCapsHintsAndBombs) {
    // Seven reds would earn a bomb, but a limit of 5 treats them like a group of five, both in the
    // hint and in the piece left behind.
    controller.BombAssembleLimit = 5;
    Load(LevelSpec{.Field = {"red red red red red red red", "blue green blue green blue green blue"}});
    EXPECT_EQ(Sprite(0, 0), "red_rocketC");
    Tap(3, 0);
    EXPECT_TRUE(Id(3, 0) == "vrocket" || Id(3, 0) == "hrocket") << Id(3, 0);

    controller.BombAssembleLimit = 4;
    std::vector<BombType> events;
    controller.CbAssemblyEvent.Add([&](BombType t, eng::Vec3) { events.push_back(t); });
    Load(LevelSpec{.Field = {"red red red red red red red red red", "blue green blue green blue green blue green blue"}});
    EXPECT_EQ(Sprite(0, 0), "red");
    Tap(0, 0);
    EXPECT_EQ(Moves(), 19);
    // A limit of 4 is too small for any bomb, yet the event is still raised once, with None.
    EXPECT_EQ(events, std::vector<BombType>{BombType::None});
    // Nine columns by two rows make 18 cells, so the nine removed chips were all replaced by
    // chips.
    EXPECT_EQ(field.FindAllChips().size(), 18u);  // no bomb
}

TEST_F(TurnTest, HealingBlockerRegainsAHitWhenLeftAloneOnly) {
    // Refills are blue only, so they cannot add to the red and green groups tapped later.
    Load(LevelSpec{.Field = {"red red yellow yellow", "heal blue green green"}, .Generate = {{"blue", 1}}});
    Tap(2, 0);  // yellow, not touching it: already whole, it stays at 3
    EXPECT_EQ(Hits(0, 1), 3);
    Tap(0, 0);  // red, touching it
    EXPECT_EQ(Hits(0, 1), 2);
    Tap(2, 1);  // green, not touching it: one back
    EXPECT_EQ(Hits(0, 1), 3);
}

TEST_F(TurnTest, ColourChangingPieceStartsOnTheSecondColourAndAdvancesEveryTurn) {
    // The order of Generate sets the cycle red, green, blue: the piece starts on green and is blue
    // one turn later.
    Load(LevelSpec{.Field = {"yellow yellow red", "blue blue chameleon"}, .Generate = {{"red", 1}, {"green", 1}, {"blue", 1}}});
    Chip* chameleon = Cell(2, 1)->Value;
    EXPECT_EQ(chameleon->ChangebleColor, "green");
    Tap(0, 0);  // yellow, not touching it
    EXPECT_EQ(chameleon->ChangebleColor, "blue");
    EXPECT_EQ(Hits(2, 1), 1);
    Tap(0, 1);  // blue, its colour now
    // The piece has left the board by now, so the cell is asked instead of the old pointer.
    EXPECT_NE(Id(2, 1), "chameleon");
}

}  // namespace
