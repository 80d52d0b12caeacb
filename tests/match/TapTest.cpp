#include <gtest/gtest.h>

#include "MatchFixture.h"

using namespace m2;
using matchtest::LevelSpec;

namespace {

class TapTest : public matchtest::MatchFixture {};

TEST_F(TapTest, SingleChipIsRefusedWithoutAMove) {
    Load(LevelSpec{.Field = {"red blue", "blue red"}, .Moves = 10});
    Tap(0, 0);
    EXPECT_EQ(Moves(), 10);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"red blue", "blue red"}));
    EXPECT_EQ(CountSound("lvl_not_alowed"), 1);
    EXPECT_EQ(CountSound("lvl_match"), 0);
    // The refused chip wiggles.
    const auto& history = Cell(0, 0)->Value->Instance->Animator->TriggerHistory();
    EXPECT_NE(std::find(history.begin(), history.end(), "oops"), history.end());
}

TEST_F(TapTest, GroupOfTwoIsRemovedWithOneMoveAndCounted) {
    LevelSpec spec{.Field = {"blue red red", "blue yellow yellow"}, .Moves = 10, .Targets = {{"red", 5}}};
    Load(spec);
    Tap(1, 0);
    EXPECT_EQ(Moves(), 9);
    EXPECT_EQ(CountSound("lvl_match"), 1);
    // The two red chips went; the refill (green only) took their places.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"blue green green", "blue yellow yellow"}));
    EXPECT_EQ(Level().Targets[0].Count, 3);
    // Both flights landed on the counter and scored.
    EXPECT_EQ(ui.Counts[0], 3);
    EXPECT_EQ(controller.ScoreController.Score, 1000);
}

// A hit piece shrinks away at once and leaves the board on the first frame at or after the
// tuning's destroy delay from its hit; the turn goes on only then.
TEST_F(TapTest, AHitPieceLeavesOnTheFrameItsDestroyDelayEnds) {
    Load(LevelSpec{.Field = {"red red blue", "blue green yellow"}, .Moves = 10});
    const std::weak_ptr<Chip> piece = Cell(0, 0)->Value->shared_from_this();
    eng::GameObject* view = piece.lock()->Transform();
    TapOnly(0, 0);
    double hit = -1;
    for (int frame = 0; frame < 600 && hit < 0; ++frame) {
        Step();
        if (view->LocalScale == eng::Vec3{0, 0, 0}) hit = E().Time();
    }
    ASSERT_GE(hit, 0) << "the piece was never hit";
    const double delay = TestTool::Current().DestroyDelay;
    ASSERT_GT(delay, 0);
    double left = -1, before = hit;
    for (int frame = 0; frame < 600 && left < 0; ++frame) {
        ASSERT_FALSE(controller.IsSettled());
        before = E().Time();
        Step();
        auto p = piece.lock();
        if (!p || p->IsMarkedAsDestroyed()) left = E().Time();
    }
    ASSERT_GE(left, 0) << "the piece never left";
    // Within a rounding of the clock's sums: a delay of whole frames ends on a frame's edge.
    EXPECT_GE(left - hit, delay - 1e-9);
    EXPECT_LT(before - hit, delay - 1e-9);
    Settle();
    EXPECT_EQ(Moves(), 9);
}

TEST_F(TapTest, BoxTouchedByASingleChipIsNotHit) {
    Load(LevelSpec{.Field = {"red box", "blue green"}, .Moves = 10});
    Tap(0, 0);
    EXPECT_EQ(Moves(), 10);
    EXPECT_EQ(Hits(1, 0), 2);
}

TEST_F(TapTest, BoxNextToAGroupIsHitOnce) {
    // The box touches two chips of the group; its first test marks it visited.
    Load(LevelSpec{.Field = {"red red", "red box"}, .Moves = 10, .Generate = {{"blue", 1}}});
    Tap(0, 0);
    EXPECT_EQ(Moves(), 9);
    EXPECT_EQ(Hits(1, 1), 1);
    EXPECT_EQ(Cell(1, 1)->Value->Renderer->SpriteName, "box");
    EXPECT_EQ(CountSound("lvl_match"), 1);
}

TEST_F(TapTest, MultyvisitBoxIsHitOncePerChipTouchingIt) {
    Load(LevelSpec{.Field = {"red red", "red mbox"}, .Moves = 10, .Generate = {{"blue", 1}}});
    Tap(0, 0);
    // Two hits in one tap: gone, and the refill took its cell.
    EXPECT_EQ(Id(1, 1), "blue");
}

TEST_F(TapTest, ChipUnderABubbleLockerIsLeftOutAndRefused) {
    LevelSpec spec{.Field = {"red red red", "blue green blue"}, .Bubbles = {". . bubble", ". . ."}, .Moves = 10};
    Load(spec);
    Tap(2, 0);
    EXPECT_EQ(Moves(), 10);
    EXPECT_EQ(CountSound("lvl_not_alowed"), 1);

    Tap(0, 0);
    EXPECT_EQ(Moves(), 9);
    // The locked chip stayed, the bubble beside the removed chip popped.
    EXPECT_EQ(BubbleId(2, 0), ".");
    EXPECT_EQ(Id(2, 0), "red");
}

TEST_F(TapTest, BubbleBesideTwoRemovedChipsIsHitOnce) {
    // The bubble over the green chip touches the first and the third red chip.
    LevelSpec spec{.Field = {"red red", "green red"}, .Bubbles = {". .", "bubble2 ."}, .Moves = 10};
    Load(spec);
    Tap(0, 0);
    EXPECT_EQ(Moves(), 9);
    EXPECT_EQ(BubbleId(0, 1), "bubble2");
    EXPECT_EQ(field.GetBubble(0, 1)->Value->MatchCountLeft, 1);
}

TEST_F(TapTest, TapOnABlockerIsRefusedAndLocksNothing) {
    Load(LevelSpec{.Field = {"box red", "blue red"}, .Moves = 10});
    Tap(0, 0);
    EXPECT_EQ(CountSound("lvl_not_alowed"), 1);
    EXPECT_EQ(Moves(), 10);
    EXPECT_EQ(Id(0, 0), "box");
    EXPECT_TRUE(ui.Paused.empty());
    // The board still takes the next tap.
    Tap(1, 0);
    EXPECT_EQ(Moves(), 9);
    EXPECT_EQ(ui.Paused, (std::vector<bool>{true, false}));
}

TEST_F(TapTest, TapsDuringAResolutionAreIgnored) {
    Load(LevelSpec{.Field = {"red red", "blue blue"}, .Moves = 10});
    TapOnly(0, 0);
    Step();
    EXPECT_TRUE(controller.LockMouseDown);
    TapOnly(0, 1);
    Step();
    Settle();
    EXPECT_EQ(Moves(), 9);
    EXPECT_EQ(Id(0, 1), "blue");
}

TEST_F(TapTest, TapOutsideTheBoardDoesNothing) {
    Load(LevelSpec{.Field = {"red red"}, .Moves = 10});
    Tap(-1, 0);
    Tap(0, -1);
    Tap(2, 0);
    EXPECT_TRUE(Sounds.empty());
    EXPECT_EQ(Moves(), 10);
}

TEST_F(TapTest, BalloonLosesEachOfItsColoursOnce) {
    // Red and blue must each hit the balloon once; the green single beside it is no move.
    Load(LevelSpec{.Field = {"blue blue red red", "balloon green yellow green"}, .Moves = 10, .Generate = {{"blue", 1}}});
    Tap(1, 1);
    EXPECT_EQ(Hits(0, 1), 2);
    Tap(0, 0);
    EXPECT_EQ(Hits(0, 1), 1);
    ASSERT_TRUE(Cell(0, 1)->Value->MultyColor);
    EXPECT_EQ(*Cell(0, 1)->Value->MultyColor, (std::vector<std::string>{"red"}));
    // The refill brought another blue pair: blue no longer takes.
    Tap(0, 0);
    EXPECT_EQ(Moves(), 8);
    EXPECT_EQ(Hits(0, 1), 1);
}

TEST_F(TapTest, EggTurnsIntoAChipOfTheTapColourAndCountsNothing) {
    LevelSpec spec{.Field = {"red red", "egg blue"}, .Moves = 10, .Targets = {{"red", 9}}};
    Load(spec);
    Tap(0, 0);
    EXPECT_EQ(Id(0, 1), "red");
    EXPECT_EQ(Level().Targets[0].Count, 7);
}

// A piece removed by its animation waits for its view's next event: a plain one, one with a text
// argument, or the end of the view's own removal clip; whichever comes first finishes it, once.
TEST_F(TapTest, APieceRemovedByItsAnimationGoesOnItsViewsFirstEventOfEitherKind) {
    auto entries = m2::ParseJson<m2::OrderedDict<m2::ChipMeta>>(matchtest::kCatalogue, "chips_meta.json");
    entries.push_back(m2::ParseJson<m2::OrderedDict<m2::ChipMeta>>(R"({"ghost": {"Type": "ghost", "DropByNeighbour": true,
        "Unmovable": true, "DestroyByAnimation": true, "NeedMatchCount": 1, "ImageNameList": ["ghost"]}})", "chips_meta.json")[0]);
    config->SetChipsMeta(std::move(entries));
    struct Case {
        const char* What;
        std::vector<std::string> Events;  // raised by hand once the removal clip has started
    };
    const Case cases[] = {
        {"plain event", {"", "sparkle"}},
        {"event with a text", {"sparkle", ""}},
        {"the clip's own end", {}},
    };
    for (const Case& c : cases) {
        Load(LevelSpec{.Field = {"red red ghost", "blue green blue"}});
        const m2::ChipPtr ghost = Cell(2, 0)->Value->shared_from_this();
        eng::Animator* anim = ghost->Instance->Animator.Get();
        ASSERT_NE(anim, nullptr) << c.What;
        TapOnly(0, 0);
        RunUntil([&] { return anim->HasTrigger("die"); }, 1, std::string(c.What) + ": the removal clip to start");
        EXPECT_FALSE(ghost->IsMarkedAsDestroyed()) << c.What << ": gone before its event";
        for (const std::string& event : c.Events) {
            anim->RaiseEvent(event);
            EXPECT_TRUE(ghost->IsMarkedAsDestroyed()) << c.What << " \"" << event << "\"";
        }
        Settle(5);
        EXPECT_TRUE(ghost->IsMarkedAsDestroyed()) << c.What;
        EXPECT_NE(Id(2, 0), "ghost") << c.What;
        EXPECT_TRUE(Errors().empty()) << c.What << ": " << (Errors().empty() ? "" : Errors()[0]);
    }
}

TEST_F(TapTest, GroupOfFiveGathersAtTheTappedPieceAndCountsAtOnce) {
    LevelSpec spec{.Field = {"red red red red red", "blue green blue green blue"}, .Moves = 10, .Targets = {{"red", 9}}};
    Load(spec);
    TapOnly(2, 0);
    Step();
    // Counted at once, without a flight to the counter.
    EXPECT_EQ(Level().Targets[0].Count, 4);
    EXPECT_EQ(ui.Counts[0], 4);
    EXPECT_EQ(CountSound("lvl_bomb_assemble"), 1);
    Settle();
    EXPECT_TRUE(Id(2, 0) == "vrocket" || Id(2, 0) == "hrocket") << Id(2, 0);
}

}  // namespace
