/*
 * Checks how a group of matched pieces becomes a bomb. The size-to-kind mapping and the per-level
 * limit are called directly. The board tests load a small level, act through the controller and
 * read the result from cell ids and from CbAssemblyEvent. Later tests place bombs without a tap,
 * through AddBomb and ReplaceChipsByBomb, or walk neighbouring bombs with AddConnectedBombs. Cells
 * are looked up after Load, since it sets up the board they belong to.
 */
#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "core/Meta.h"
#include "match/BombTypeUtil.h"

using namespace m2;
using matchtest::LevelSpec;

namespace {

class BombAssemblyTest : public matchtest::MatchFixture {
protected:
    // A row of n red chips over a row that matches nothing.
    LevelSpec RedRow(int n) {
        std::string top, bottom;
        const char* other[] = {"blue", "green"};
        // For n = 3 this builds "red red red" over "blue green blue". The lower row alternates so
        // that no two neighbours match, which keeps the red group at exactly n pieces.
        for (int i = 0; i < n; ++i) {
            top += std::string(i ? " " : "") + "red";
            bottom += std::string(i ? " " : "") + other[i % 2];
        }
        // Refills are yellow only, so a group too small for a bomb leaves "yellow" in the tapped
        // cell.
        return LevelSpec{.Field = {top, bottom}, .Generate = {{"yellow", 1}}};
    }
};

TEST(BombTypeUtilTest, GroupSizesAndIdsMapToBombKinds) {
    // The kind changes at 5, 7 and 9; 40 shows that sizes past 9 stay a disco.
    const std::pair<int, BombType> sizes[] = {{1, BombType::None},   {4, BombType::None}, {5, BombType::Rocket},
                                              {6, BombType::Rocket}, {7, BombType::Bomb}, {8, BombType::Bomb},
                                              {9, BombType::Disco},  {40, BombType::Disco}};
    for (auto [n, type] : sizes) EXPECT_EQ(BombTypeUtil::ChipsCountToBombType(n), type) << n;
    EXPECT_EQ(BombTypeUtil::FromString("bomb"), BombType::Bomb);
    EXPECT_EQ(BombTypeUtil::FromString("vrocket"), BombType::Rocket);
    EXPECT_EQ(BombTypeUtil::FromString("hrocket"), BombType::Rocket);
    EXPECT_EQ(BombTypeUtil::FromString("disco"), BombType::Disco);
    try {
        // A disco id with its colour is not a type name. The call has to throw, and the failure
        // after it catches a normal return.
        BombTypeUtil::FromString("red_disco");
        ADD_FAILURE() << "no error";
    } catch (const eng::Error& e) {
        EXPECT_STREQ(e.what(), "StrType not found red_disco");
    }
}

TEST(BombTypeUtilTest, AssembleLimitOfALevelTakesTheLastMatchingEntry) {
    Meta meta;
    meta.Restrictions.Max = 20;
    // Level 3 lies within both entries (up to 5 and up to 10) and gets 6 from the later one, not
    // 4. Level 12 is past both and gets 99.
    meta.Restrictions.AssembleLimits = {{5, 4}, {10, 6}};
    // A level without a number (below 1) is not restricted.
    const std::pair<int, int> levels[] = {{3, 6}, {8, 6}, {12, 99}, {20, 99}, {25, 99}, {0, 99}};
    for (auto [level, limit] : levels) EXPECT_EQ(GameplayFieldController::AssembleLimitForLevel(meta, level), limit) << level;
}

TEST_F(BombAssemblyTest, GroupSizeDecidesTheBombLeftInTheTappedCell) {
    // A rocket may come out in either direction, so those sizes accept two ids.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {4, {"yellow"}}, {5, {"vrocket", "hrocket"}}, {6, {"vrocket", "hrocket"}}, {7, {"bomb"}}, {8, {"bomb"}}, {9, {"red_disco"}},
    };
    for (const auto& [n, ids] : cases) {
        Load(RedRow(n));
        Tap(1, 0);
        EXPECT_NE(std::find(ids.begin(), ids.end(), Id(1, 0)), ids.end()) << n << " gave " << Id(1, 0);
    }
}

TEST_F(BombAssemblyTest, DiscoTakesTheTappedColour) {
    // Nine blues make a disco; the row below has no blue, so the group is exactly nine.
    Load(LevelSpec{.Field = {"blue blue blue blue blue blue blue blue blue", "red green red green red green red green red"}});
    Tap(8, 0);
    EXPECT_EQ(Id(8, 0), "blue_disco");
}

TEST_F(BombAssemblyTest, AssemblyEventFiresForEveryValidTapWithTheCappedKind) {
    std::vector<std::pair<BombType, eng::Vec3>> events;
    controller.CbAssemblyEvent.Add([&](BombType t, eng::Vec3 p) { events.emplace_back(t, p); });
    // The reds form a pair at x 0 to 1 and a group of five at x 4 to 8. The blue at x = 2 keeps
    // them apart, so playing the pair first leaves the five intact.
    Load(LevelSpec{.Field = {"red red blue green red red red red red", "blue green red yellow blue green blue green blue"}});
    Tap(3, 0);  // a single: nothing
    EXPECT_TRUE(events.empty());
    Tap(0, 0);
    ASSERT_EQ(events.size(), 1u);
    // A pair is a valid move but too small for a bomb, so the event still comes, with None.
    EXPECT_EQ(events[0].first, BombType::None);
    EXPECT_EQ(events[0].second, Cell(0, 0)->Position);
    Tap(5, 0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].first, BombType::Rocket);
    EXPECT_EQ(events[1].second, Cell(5, 0)->Position);
}

TEST_F(BombAssemblyTest, BombFromOutsideGoesOnARandomPlainPiece) {
    Load(LevelSpec{.Field = {"box red", "stone box"}, .Generate = {{"green", 1}}});
    EXPECT_TRUE(controller.AddBomb("disco"));
    // The only plain piece took it; a disco placed this way takes a level colour.
    EXPECT_EQ(Id(1, 0), "green_disco");
    EXPECT_FALSE(controller.AddBomb("rocket"));  // no plain piece left
    EXPECT_FALSE(controller.AddBomb("dynamite"));
    EXPECT_EQ(Id(1, 0), "green_disco");

    Load(LevelSpec{.Field = {"red red", "red red"}});
    EXPECT_TRUE(controller.AddBomb("bomb"));
    EXPECT_TRUE(controller.AddBomb("rocket"));
    // Four plain pieces minus two bombs leaves two. Had the rocket replaced the bomb, three would
    // remain.
    EXPECT_EQ(field.FindAllChips().size(), 2u);
}

TEST_F(BombAssemblyTest, ConnectedBombsShareAnEdgeAndAreNotLocked) {
    Load(LevelSpec{.Field = {"bomb vrocket red", "red hrocket bomb", "bomb red red"}, .Bubbles = {". . .", ". . bubble", ". . ."}});
    // The visited marks stay on the board between walks, so they are cleared before a new one
    // starts.
    controller.ClearFlagVisited();
    std::vector<ChipCell*> list;
    controller.AddConnectedBombs(list, Cell(0, 0));
    // Start first, then depth first; the bomb under the bubble and the diagonal one stay out.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], Cell(0, 0));
    EXPECT_EQ(list[1], Cell(1, 0));
    EXPECT_EQ(list[2], Cell(1, 1));
}

TEST_F(BombAssemblyTest, ReplacingPiecesByBombsReportsEachAndWaits) {
    std::vector<BombType> events;
    controller.CbAssemblyEvent.Add([&](BombType t, eng::Vec3) { events.push_back(t); });
    Load(LevelSpec{.Field = {"red red red", "blue blue blue"}});
    std::vector<ChipCell*> cells = {Cell(0, 0), Cell(2, 0), Cell(1, 1)};
    // One id comes back per cell, in the order of the cells. The rocket direction may vary, but
    // both directions report the same kind.
    auto ids = controller.GenerateBombIds({"vrocket", "hrocket"}, cells);
    ASSERT_EQ(ids.size(), 3u);
    ids[1] = "bomb";
    // Shared with the task, which fills it in a later frame, after the call that started it has
    // returned.
    auto bombs = std::make_shared<std::vector<ChipPtr>>();
    const double start = E().Time();
    auto task = controller.StartTask(controller.ReplaceChipsByBomb(cells, ids, Cell(1, 0), bombs));
    // Reported at once; placed the next frame.
    EXPECT_EQ(events, (std::vector<BombType>{BombType::Rocket, BombType::Bomb, BombType::Rocket}));
    EXPECT_EQ(Id(2, 0), "red");
    RunUntilEnded(task);
    // The task lasts 0.4 seconds; the upper bound leaves 0.05 for whole frames.
    EXPECT_GE(E().Time() - start, 0.4);
    EXPECT_LE(E().Time() - start, 0.45);
    ASSERT_EQ(bombs->size(), 3u);
    EXPECT_EQ(Id(2, 0), "bomb");
    // The list of bombs follows the order of the cells, so index 1 is the bomb at (2, 0).
    EXPECT_EQ((*bombs)[1].get(), Cell(2, 0)->Value);
}

}  // namespace
