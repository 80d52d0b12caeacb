#include <gtest/gtest.h>

#include <algorithm>

#include "MatchFixture.h"
#include "match/LinkedChip.h"
#include "match/MegaChip.h"
#include "match/MonkeyPath.h"

using namespace m2;
using matchtest::LevelSpec;

namespace {

class SpecialPiecesTest : public matchtest::MatchFixture {
protected:
    int CountOnBoard(const std::string& id) {
        int n = 0;
        for (int y = 0; y < field.Height(); ++y)
            for (int x = 0; x < field.Width(); ++x) n += Id(x, y) == id;
        return n;
    }
    std::shared_ptr<LevelMeta> WithPath(const LevelSpec& spec, std::vector<eng::Vec2> points) {
        auto level = MakeLevel(spec);
        level->MonkeyPaths.emplace();
        LevelMonkeyPathMeta path;
        path.Path = std::move(points);
        level->MonkeyPaths->push_back(path);
        return level;
    }
    double Run(eng::Task task) {
        const double start = E().Time();
        auto ref = controller.StartTask(std::move(task));
        RunUntilEnded(ref, 20);
        return E().Time() - start;
    }
};

TEST_F(SpecialPiecesTest, LinkedBlockFedToZeroOpensAtTheTurnEnd) {
    auto level = MakeLevel(LevelSpec{.Field = {"red red red lblock", "blue green blue lblock"}, .Targets = {{"linked", 1}}});
    level->SpecialTargets.emplace();
    level->SpecialTargets->push_back({3, 0, "red", 3});
    Load(level);
    auto* block = dynamic_cast<LinkedChip*>(Cell(3, 0)->Value);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->LinkedList);
    EXPECT_EQ(block->LinkedList->size(), 2u);
    ASSERT_TRUE(block->BlockContainer);
    EXPECT_EQ(block->BlockContainer->Text->Value, "3");

    Tap(0, 0);
    // Three reds absorbed; the block opened, its members went and the cells were refilled.
    EXPECT_TRUE(Level().SpecialTargetsList->empty());
    EXPECT_EQ(CountOnBoard("lblock"), 0);
    EXPECT_EQ(Id(3, 0), "green");
    EXPECT_EQ(Id(3, 1), "green");
    EXPECT_EQ(Level().Targets[0].Count, 0);
}

TEST_F(SpecialPiecesTest, AFinishedBlockTakesTheColourFromTheNextBlockOfIt) {
    auto level = MakeLevel(LevelSpec{.Field = {"red red red red lblock", "blue green blue green stone", "green blue green blue lblock"}});
    level->SpecialTargets.emplace();
    level->SpecialTargets->push_back({4, 0, "red", 3});
    level->SpecialTargets->push_back({4, 2, "red", 2});
    Load(level);
    Tap(0, 0);
    // The fourth red found the first block's counter at 0 and counted for nothing.
    ASSERT_EQ(Level().SpecialTargetsList->size(), 1u);
    EXPECT_EQ((*Level().SpecialTargetsList)[0]->Count, 2);
    EXPECT_EQ(Id(4, 2), "lblock");
    EXPECT_NE(Id(4, 0), "lblock");
}

TEST_F(SpecialPiecesTest, MultiCellPieceIsHitOncePerPassAndSavedAtItsAnchor) {
    Load(LevelSpec{.Field = {"red red blue", "melon . blue", ". . green"}, .Targets = {{"melon", 1}}});
    auto* melon = dynamic_cast<MegaChip*>(Cell(0, 1)->Value);
    ASSERT_NE(melon, nullptr);
    EXPECT_EQ(Cell(1, 2)->Value, melon);
    // Both reds touch it: it is visited once.
    Tap(0, 0);
    EXPECT_EQ(melon->MatchCountLeft, 2);
    EXPECT_EQ(melon->GetCenter(), Cell(1, 2)->Position);
    Tap(0, 0);
    Tap(0, 0);
    EXPECT_EQ(CountOnBoard("melon"), 0);
    EXPECT_EQ(Level().Targets[0].Count, 0);
}

TEST_F(SpecialPiecesTest, PieceRemovedByItsAnimationHoldsItsCellsUntilTheClipEnds) {
    Load(LevelSpec{.Field = {"red red blue", "slow_melon . blue", ". . green"}, .Targets = {{"melon", 1}}});
    m2::Chip* melon = Cell(0, 1)->Value;
    ASSERT_NE(melon, nullptr);
    const eng::Handle<eng::SpriteRenderer> body = melon->Instance->Renderer;
    ASSERT_TRUE(body);
    TapOnly(0, 0);
    // Its last hit lands with the tap; its 0.4 s clip keeps it, and its cells, on the board while
    // it shrinks away.
    int framesHeld = 0;
    float smallest = 1;
    for (; framesHeld < 120 && Id(0, 1) == "slow_melon"; ++framesHeld) {
        EXPECT_EQ(Cell(1, 2)->Value, melon);
        Step();
        if (body) smallest = std::min(smallest, body->Owner()->LocalScale.x);
    }
    EXPECT_GE(framesHeld, 24);
    EXPECT_LT(framesHeld, 120);
    EXPECT_LT(smallest, 0.5f);
    Settle();
    EXPECT_EQ(CountOnBoard("slow_melon"), 0);
    EXPECT_EQ(Level().Targets[0].Count, 0);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SpecialPiecesTest, MonkeyWalksThroughEmptiedPathCellsAndIsCollectedAtTheEnd) {
    LevelSpec spec{.Field = {"monkey green", ". yellow", ". green", ". yellow", "blue blue"}, .Targets = {{"monkey", 1}}};
    Load(WithPath(spec, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}));
    EXPECT_EQ(field.LianContainer()->Children().size(), 5u);
    // Three free cells ahead: three steps of 0.4 s in one go, stopping before the blue chip.
    EXPECT_NEAR(Run(controller.ProcessMonkey()), 1.2, 1.0 / 60 + 1e-6);
    EXPECT_EQ(Id(0, 3), "monkey");
    EXPECT_EQ((*Level().MonkeyPaths)[0].CurIndex, 3);
    // The next cell is taken: no step, no time.
    EXPECT_LT(Run(controller.ProcessMonkey()), 1e-6);

    Tap(0, 4);
    EXPECT_TRUE(Level().MonkeyPaths->empty());
    EXPECT_EQ(CountOnBoard("monkey"), 0);
    EXPECT_EQ(Level().Targets[0].Count, 0);
}

TEST_F(SpecialPiecesTest, AMonkeyNeverStepsOntoItsOwnCellOrAnotherMonkey) {
    struct Case {
        const char* Name;
        std::vector<std::string> Field;
        std::vector<eng::Vec2> Path;
        int Monkeys;  // on the board afterwards
    };
    // The load refuses such paths; the walk must stay sound for whatever it is given all the same.
    const Case cases[] = {
        // It waits for ever in front of its own cell.
        {"a point repeated at once", {"monkey red", ". blue"}, {{0, 0}, {0, 0}, {0, 1}}, 1},
        // Down and back up: the cell it left is free, and the end of the path collects it.
        {"a point repeated later", {"monkey red", ". blue"}, {{0, 0}, {0, 1}, {0, 0}}, 0},
        // It stops in front of the other monkey, which has no path of its own.
        {"another monkey on the way", {"monkey red", "monkey blue", ". green"}, {{0, 0}, {0, 1}, {0, 2}}, 2},
    };
    for (const Case& c : cases) {
        Load(WithPath(LevelSpec{.Field = c.Field, .Targets = {{"monkey", 1}}}, c.Path));
        Run(controller.ProcessMonkey());
        // No monkey is lost or doubled, and every piece knows its cell.
        EXPECT_EQ(CountOnBoard("monkey"), c.Monkeys) << c.Name;
        for (int y = 0; y < field.Height(); ++y)
            for (int x = 0; x < field.Width(); ++x)
                if (const Chip* piece = Cell(x, y)->Value) {
                    EXPECT_EQ(piece->Cell, Cell(x, y)) << c.Name << " at " << x << "," << y;
                }
        Tap(1, 0);
        EXPECT_TRUE(Errors().empty()) << c.Name << ": " << Errors().front();
    }
}

TEST_F(SpecialPiecesTest, MonkeyOffItsPathIsAContentError) {
    Load(WithPath(LevelSpec{.Field = {"monkey red", "red blue"}}, {{1, 0}, {1, 1}}));
    Run(controller.ProcessMonkey());
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().back().find("Is not path item. Monkey come back! 1 0"), std::string::npos) << Errors().back();
}

TEST_F(SpecialPiecesTest, VineArtFollowsThePath) {
    LevelMonkeyPathMeta path;
    path.Path = {{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 2}};
    EXPECT_EQ(MonkeyPath::LianArt(path, 0), "lianI");    // from above (the start), down
    EXPECT_EQ(MonkeyPath::LianArt(path, 1), "lianL");    // above and right
    EXPECT_EQ(MonkeyPath::LianArt(path, 2), "lian_");    // left and right
    EXPECT_EQ(MonkeyPath::LianArt(path, 3), "lian_lb");  // left and below
    EXPECT_EQ(MonkeyPath::LianArt(path, 4), "lianI");    // down to the end
    path.Path = {{1, 0}, {0, 0}, {0, 1}};
    EXPECT_EQ(MonkeyPath::LianArt(path, 0), "lian_I");   // above and left
    EXPECT_EQ(MonkeyPath::LianArt(path, 1), "lian_br");  // below and right
}

TEST_F(SpecialPiecesTest, DucksAtTheBottomAreCollectedOneAfterTheOther) {
    Load(LevelSpec{.Field = {"duck red", "duck red", "hole blue"}, .Targets = {{"duck", 2}}});
    Tap(1, 0);
    // The lower duck rests on a hole at the edge; the upper one reaches the bottom after the refill.
    EXPECT_EQ(CountOnBoard("duck"), 0);
    EXPECT_EQ(Level().Targets[0].Count, 0);
    EXPECT_EQ(ui.Counts[0], 0);
}

TEST_F(SpecialPiecesTest, JellySpreadsByOneAfterATapThatLeftItAlone) {
    LevelSpec spec{.Field = {"red red blue", "blue yellow green", "jelly green yellow"}, .Targets = {{"jelly", 99}}};
    Load(spec);
    EXPECT_EQ(Level().Targets[0].Count, 1);
    Tap(0, 0);
    EXPECT_EQ(CountOnBoard("jelly"), 2);
    EXPECT_TRUE(Id(0, 1) == "jelly" || Id(1, 2) == "jelly");
    EXPECT_EQ(Level().Targets[0].Count, 2);
    EXPECT_EQ(ui.Redraws, 1);
}

TEST_F(SpecialPiecesTest, JellyHitThisTurnDoesNotSpread) {
    Load(LevelSpec{.Field = {"red red", "jelly blue"}, .Targets = {{"jelly", 99}}});
    Tap(0, 0);
    EXPECT_EQ(Hits(0, 1), 1);
    EXPECT_EQ(CountOnBoard("jelly"), 1);
    EXPECT_EQ(ui.Redraws, 0);
}

TEST_F(SpecialPiecesTest, ChestOpensOnItsLastHitAndDealsItsPieces) {
    Load(LevelSpec{.Field = {"red red chest", "blue green blue", "green blue green"}});
    const double start = E().Time();
    Tap(0, 0);
    // Three pieces dealt 0.6 s apart, then the chest hides.
    EXPECT_GT(E().Time() - start, 1.8);
    EXPECT_EQ(CountOnBoard("chest"), 0);
    EXPECT_EQ(CountOnBoard("yellow"), 3);
}

TEST_F(SpecialPiecesTest, ChestDealsNoMorePiecesThanThereAreFreeChips) {
    Load(LevelSpec{.Field = {"red red chest1", "stone stone stone"}});
    Tap(0, 0);
    EXPECT_EQ(CountOnBoard("yellow"), 2);
    EXPECT_EQ(CountOnBoard("chest1"), 0);
}

TEST_F(SpecialPiecesTest, ChestWithNothingToDealIsACatalogueError) {
    Load(LevelSpec{.Field = {"red red chest0"}});
    Tap(0, 0);
    ASSERT_FALSE(Errors().empty());
    EXPECT_NE(Errors().back().find("ChipMeta not found "), std::string::npos) << Errors().back();
    // The board still takes taps.
    EXPECT_FALSE(controller.LockMouseDown);
}

}  // namespace
