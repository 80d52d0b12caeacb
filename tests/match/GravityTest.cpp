#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "engine/ClipBox.h"
#include "match/ChipPrefab.h"

using namespace m2;
using matchtest::LevelSpec;

namespace {

class GravityTest : public matchtest::MatchFixture {
protected:
    float ViewY(int x, int y) { return Cell(x, y)->Value->Transform()->LocalPosition.y; }

    // Runs MoveDown as the turn does and returns how long it took.
    double TimeMoveDown() {
        const double start = E().Time();
        auto task = controller.StartTask(controller.MoveDown(0));
        RunUntilEnded(task, 10);
        return E().Time() - start;
    }
};

TEST_F(GravityTest, FourRowColumnCollapsesAndRefillsFromAbove) {
    Load(LevelSpec{.Field = {"red", ".", ".", "blue"}, .Generate = {{"yellow", 1}}});
    const double start = E().Time();
    auto task = controller.StartTask(controller.MoveDown(0));
    // The board is final at once; the views are on their way.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"yellow", "yellow", "red", "blue"}));
    EXPECT_FLOAT_EQ(ViewY(0, 1), 3.0f);  // at least 3 units above the top row
    EXPECT_FLOAT_EQ(ViewY(0, 0), 4.1f);  // 1.1 above the one below it
    EXPECT_FLOAT_EQ(ViewY(0, 2), 0.0f);  // red starts from where it stood

    // Red falls two cells, linearly, in 0.2 s.
    RunUntil([&] { return ViewY(0, 2) <= -2.0f; }, 1, "red to land");
    EXPECT_NEAR(E().Time() - start, 0.2, 1.0 / 60 + 1e-6);
    RunUntilEnded(task);
    // The refill's longest fall is 4.1 cells: the turn waits 0.41 s.
    EXPECT_NEAR(E().Time() - start, 0.41, 1.0 / 60 + 1e-6);
    Settle();
    EXPECT_FLOAT_EQ(ViewY(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(ViewY(0, 1), -1.0f);
}

// A refill names its pieces by the generation list's ids, whichever list the level has, and by the
// catalogue of the level's start: a catalogue loaded anew between two levels gives the second
// level's refills its own entries.
TEST_F(GravityTest, ARefillTakesItsPiecesFromTheLevelsListAndTheCatalogueOfItsStart) {
    auto refill = [&](const LevelSpec& spec) {
        Load(spec);
        RunUntilEnded(controller.StartTask(controller.MoveDown(0)), 10);
        std::vector<const ChipMeta*> metas;
        for (int y = 0; y < field.Height(); ++y) metas.push_back(Cell(0, y)->Value->Meta);
        return metas;
    };
    const LevelSpec yellow{.Field = {".", ".", "blue"}, .Generate = {{"yellow", 1}}};
    const LevelSpec green{.Field = {".", ".", "blue"}, .Generate = {{"green", 1}}};
    EXPECT_EQ(refill(yellow), (std::vector<const ChipMeta*>{&config->GetChipMeta("yellow"), &config->GetChipMeta("yellow"),
                                                            &config->GetChipMeta("blue")}));
    EXPECT_EQ(refill(green), (std::vector<const ChipMeta*>{&config->GetChipMeta("green"), &config->GetChipMeta("green"),
                                                           &config->GetChipMeta("blue")}));
    // The last catalogue's entries stay alive, so that the new ones are other objects.
    const auto last = config->ChipsMeta;
    config->SetChipsMeta(ParseJson<OrderedDict<ChipMeta>>(matchtest::kCatalogue, "chips_meta.json"));
    ASSERT_NE(&config->GetChipMeta("green"), last.at("green").get());
    const ChipMeta* fresh = &config->GetChipMeta("green");
    EXPECT_EQ(refill(green), (std::vector<const ChipMeta*>{fresh, fresh, &config->GetChipMeta("blue")}));
}

// A new piece is hidden above the top edge of its column's first cell that is not a hole (it is
// not drawn over the sky or a hole on its way in), and the box lets go of it only once it is in.
TEST_F(GravityTest, ARefillsPiecesAreHiddenAboveTheirColumnsTopEdgeUntilTheyAreIn) {
    Load(LevelSpec{.Field = {". hole", ". .", "blue red"}, .Generate = {{"yellow", 1}}});
    controller.StartTask(controller.MoveDown(0));
    const eng::GameObject* chips = field.ChipsContainer();
    struct Fresh {
        int X, Y, FirstRow;  // FirstRow: the column's first cell that is not a hole
    };
    const Fresh fresh[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    for (const Fresh& f : fresh) {
        const eng::GameObject* view = Cell(f.X, f.Y)->Value->Transform();
        const auto* clip = view->GetComponent<eng::ClipBox>();
        ASSERT_NE(clip, nullptr) << f.X << "," << f.Y;
        const float edge = 0.5f - static_cast<float>(f.FirstRow);  // the cell's top, in the board's space
        EXPECT_FLOAT_EQ(clip->Max.y, chips->TransformPoint({static_cast<float>(f.X), edge, 0}).y) << f.X << "," << f.Y;
        EXPECT_GT(view->LocalPosition.y - 0.5f, edge) << f.X << "," << f.Y;  // wholly above: hidden
        EXPECT_GT(clip->Until, E().Time());
    }
    for (const Fresh& f : fresh) {
        const eng::GameObject* view = Cell(f.X, f.Y)->Value->Transform();
        const auto* clip = view->GetComponent<eng::ClipBox>();
        RunUntil([&] { return E().Time() >= clip->Until; }, 5, "the box to let go");
        EXPECT_LE(view->LocalPosition.y + 0.5f, 0.5f - static_cast<float>(f.FirstRow) + 1e-4f) << f.X << "," << f.Y;
    }
}

// A refill's new piece fades in, from clear to opaque, over 0.6 s.
TEST_F(GravityTest, ARefillsPiecesFadeIn) {
    Load(LevelSpec{.Field = {".", "blue"}, .Generate = {{"yellow", 1}}});
    controller.StartTask(controller.MoveDown(0));
    const eng::SpriteRenderer* r = Cell(0, 0)->Value->Renderer.Get();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Tint, eng::Color::White().WithAlpha(0));
    Step(18);  // 0.3 s
    EXPECT_GT(r->Tint.a, 0.0f);
    EXPECT_LT(r->Tint.a, 1.0f);
    Step(24);  // 0.7 s
    EXPECT_EQ(r->Tint, eng::Color::White());
}

TEST_F(GravityTest, LongFallsUseTheJumpCurveAndShortOnesAreLinear) {
    Load(LevelSpec{.Field = {"red", ".", ".", ".", "blue"}});
    controller.StartTask(controller.MoveDown(0));
    Chip* red = Cell(0, 3)->Value;
    // A fall of three cells (beyond LinearFlyCount 2) follows the curve: slower than linear at first.
    Step(6);  // 0.1 s of a 0.3 s fall
    const float linear = -3.0f * (6.0f / 18.0f);
    EXPECT_GT(red->Transform()->LocalPosition.y, linear + 0.1f);
    Settle();
    EXPECT_FLOAT_EQ(red->Transform()->LocalPosition.y, -3.0f);
}

TEST_F(GravityTest, ALandingPlaysTheBumpItsFallEarned) {
    // Red drops five cells (0.5 s, beyond FlyDuration: the heavy bump), blue one cell.
    Load(LevelSpec{.Field = {"red .", ". .", ". .", ". .", ". blue", ". ."}, .Generate = {{"yellow", 1}}});
    const ChipPtr red = Cell(0, 0)->Value->shared_from_this();
    const ChipPtr blue = Cell(1, 4)->Value->shared_from_this();
    controller.StartTask(controller.MoveDown(0));
    Settle();
    ASSERT_EQ(Cell(0, 5)->Value, red.get());
    ASSERT_EQ(Cell(1, 5)->Value, blue.get());
    EXPECT_EQ(red->Instance->Animator->TriggerHistory(), std::vector<std::string>{"fall3"});
    EXPECT_EQ(blue->Instance->Animator->TriggerHistory(), std::vector<std::string>{"fall2"});
}

TEST_F(GravityTest, NothingToRefillWaitsNoTime) {
    Load(LevelSpec{.Field = {"red blue", "blue red"}});
    EXPECT_LT(TimeMoveDown(), 1.0 / 60 + 1e-6);
}

TEST_F(GravityTest, ChipsFallThroughHolesIntoEmptyCells) {
    Load(LevelSpec{.Field = {"red blue", "hole hole", ". green"}, .Generate = {{"yellow", 1}}});
    TimeMoveDown();
    // Left: red passes the hole into the empty cell below it; the top refills.
    EXPECT_EQ(Id(0, 2), "red");
    EXPECT_EQ(Id(0, 1), "hole");
    EXPECT_EQ(Id(0, 0), "yellow");
    // Right: the cell below the hole is taken, so blue stays.
    EXPECT_EQ(Id(1, 0), "blue");
}

TEST_F(GravityTest, ImmovablePieceShutsOffTheCellsBelowIt) {
    Load(LevelSpec{.Field = {"red", "stone", ".", "."}, .Generate = {{"yellow", 1}}});
    TimeMoveDown();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"red", "stone", ".", "."}));
}

TEST_F(GravityTest, ChipUnderAMoveLockerStaysAndShutsOffTheCellsBelow) {
    Load(LevelSpec{.Field = {"red", "blue", "."}, .Bubbles = {".", "web", "."}, .Generate = {{"yellow", 1}}});
    TimeMoveDown();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"red", "blue", "."}));
}

TEST_F(GravityTest, PieceStillFallingContinuesFromWhereItIsDrawn) {
    Load(LevelSpec{.Field = {"red", ".", ".", ".", ".", "blue"}, .Generate = {{"yellow", 1}}});
    controller.StartTask(controller.MoveDown(0));
    Chip* red = Cell(0, 4)->Value;
    Step(3);
    const float drawn = red->Transform()->LocalPosition.y;
    ASSERT_LT(drawn, 0.0f);
    // The cell below empties: the second fall starts from the drawn height, not from row 4.
    Cell(0, 5)->Value->Destroy();
    controller.StartTask(controller.MoveDown(0));
    EXPECT_EQ(Cell(0, 5)->Value, red);
    Settle();
    EXPECT_FLOAT_EQ(red->Transform()->LocalPosition.y, -5.0f);
}

}  // namespace
