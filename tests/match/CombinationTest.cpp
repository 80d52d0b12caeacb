#include <gtest/gtest.h>

#include "BombFixture.h"

using namespace m2;
using matchtest::LevelSpec;

namespace {

class CombinationTest : public matchtest::BombFixture {};

TEST_F(CombinationTest, TheTwoLeadingKindsDecideTheCombination) {
    struct Case {
        std::string Row;  // the collected bombs, in collection order
        const char* Combo;
        const char* Bomb1;
        const char* Bomb2;  // "" for a lone bomb
    };
    const Case cases[] = {
        {"red_disco bomb green_disco", "disco-disco", "red_disco", "green_disco"},
        {"hrocket red_disco bomb bomb", "disco-bomb", "red_disco", "bomb"},
        {"vrocket blue_disco hrocket", "disco-rocket", "blue_disco", "vrocket"},
        {"yellow_disco", "disco", "yellow_disco", ""},
        // Three bombs and a rocket: the rocket is used up but does not change the combination.
        {"bomb vrocket bomb bomb", "bomb-bomb", "bomb", "bomb"},
        {"hrocket bomb vrocket", "bomb-rocket", "bomb", "hrocket"},
        {"bomb", "bomb", "bomb", ""},
        {"vrocket hrocket vrocket", "rocket-rocket", "vrocket", "vrocket"},
        {"hrocket", "rocket", "hrocket", ""},
    };
    for (const Case& c : cases) {
        Load(LevelSpec{.Field = {c.Row}});
        std::vector<ChipCell*> cells;
        for (int x = 0; x < field.Width(); ++x) cells.push_back(Cell(x, 0));
        const AffectedBombsInfo info = AffectedBombsInfo::GetInfo(cells);
        EXPECT_EQ(info.ComboName, c.Combo) << c.Row;
        EXPECT_EQ(info.Bomb1->Id, c.Bomb1) << c.Row;
        EXPECT_EQ(info.Bomb2 ? std::string(info.Bomb2->Id) : std::string(), c.Bomb2) << c.Row;
        EXPECT_EQ(info.IsCombo, std::string(c.Bomb2) != "") << c.Row;
    }
    // A disco's colour is the first word of its kind.
    Load(LevelSpec{.Field = {"red_disco bomb"}});
    const AffectedBombsInfo info = AffectedBombsInfo::GetInfo({Cell(0, 0), Cell(1, 0)});
    EXPECT_EQ(info.Bomb1Color(), "red");
    try {
        AffectedBombsInfo::GetInfo({});
        ADD_FAILURE() << "no error";
    } catch (const eng::Error& e) {
        EXPECT_STREQ(e.what(), "Not found bomb combo");
    }
}

TEST_F(CombinationTest, ThreeBombsAndARocketFlyInAndGoOffAsOneBombBomb) {
    Load(LevelSpec{.Field = {"bomb bomb hrocket green", "green bomb green blue", "blue green blue green"}, .Moves = 4});
    Tap(0, 0);
    EXPECT_EQ(Moves(), 3);
    // One explosion only: the touching rocket was used up by the connection, not set off.
    ASSERT_EQ(Explosions.size(), 1u);
    EXPECT_EQ(Explosions[0].first, "bomb-bomb");
    EXPECT_EQ(CountSound("lvl_combo_dbl_bomb"), 1);
    EXPECT_EQ(CountSound("lvl_rocket"), 0);
    EXPECT_EQ(controller.ScoreController.Score, 2000);
    EXPECT_TRUE(controller.GetBombsOnField().empty());
}

TEST_F(CombinationTest, ABombTouchingALockedDiscoGoesOffAlone) {
    Load(LevelSpec{.Field = {"bomb red_disco green", "green blue green"}, .Bubbles = {". bubble .", ". . ."}});
    const ChipPtr disco = Cell(1, 0)->Value->shared_from_this();
    Tap(0, 0);
    EXPECT_EQ(Explosions, (std::vector<std::pair<std::string, int>>{{"bomb", 4}}));
    // The locker took the blast; the disco under it stays (and falls into the cell below).
    EXPECT_EQ(BubbleId(1, 0), ".");
    EXPECT_FALSE(disco->IsMarkedAsDestroyed());
    EXPECT_EQ(Id(1, 1), "red_disco");
}

TEST_F(CombinationTest, DiscoRocketTurnsEachPieceOfItsColourIntoARocketThatGoesOffOnce) {
    Load(LevelSpec{.Field = {"red_disco vrocket green red blue red", "red green blue green red blue", "blue red green red blue red",
                             "green blue green blue red blue"},
                   .Generate = {{"yellow", 1}}});
    Tap(1, 0);
    EXPECT_EQ(CountAssemblies(BombType::Rocket), 8);
    EXPECT_EQ(Assemblies.size(), 8u);
    ASSERT_FALSE(Explosions.empty());
    EXPECT_EQ(Explosions.back(), (std::pair<std::string, int>{"disco-rocket", 8}));
    // Each new rocket goes off exactly once, whether its turn or another's ray sets it off.
    EXPECT_EQ(CountExplosions("vrocket") + CountExplosions("hrocket"), 8);
    EXPECT_EQ(controller.ScoreController.Score, 2500 + 8 * 250);
    EXPECT_EQ(CountSound("lvl_combo_disco"), 1);
    for (const auto& row : Rows()) EXPECT_EQ(row.find("red"), std::string::npos) << row;
}

TEST_F(CombinationTest, DiscoBombCountsThePiecesItReplacesForTheTargets) {
    Load(LevelSpec{.Field = {"blue_disco bomb green", "blue green blue", "green blue green"},
                   .Targets = {{"blue", 5}},
                   .Generate = {{"yellow", 1}}});
    Tap(0, 0);
    EXPECT_EQ(CountAssemblies(BombType::Bomb), 3);
    EXPECT_EQ(Explosions.back(), (std::pair<std::string, int>{"disco-bomb", 3}));
    EXPECT_EQ(Level().Targets[0].Count, 2);
}

TEST_F(CombinationTest, DiscoBombWithoutItsColourLeftCreatesNothing) {
    Load(LevelSpec{.Field = {"red_disco bomb", "green blue"}});
    Tap(1, 0);
    EXPECT_TRUE(Assemblies.empty());
    EXPECT_EQ(Explosions, (std::vector<std::pair<std::string, int>>{{"disco-bomb", 0}}));
    EXPECT_EQ(controller.ScoreController.Score, 3000);
}

TEST_F(CombinationTest, DoubleDiscoVisitsTheWholeBoardAndUsesUpBombsWithoutSettingThemOff) {
    Load(LevelSpec{.Field = {"red_disco green_disco green blue", "green blue green blue", "blue green blue bomb"},
                   .Generate = {{"yellow", 1}}});
    Tap(0, 0);
    // Every cell but the two that flew in; the bomb among them goes without its blast.
    EXPECT_EQ(Explosions, (std::vector<std::pair<std::string, int>>{{"disco-disco", 10}}));
    EXPECT_EQ(CountSound("lvl_bomb"), 0);
    EXPECT_EQ(controller.ScoreController.Score, 10000);
    for (const auto& row : Rows()) EXPECT_EQ(row, "yellow yellow yellow yellow");
}

TEST_F(CombinationTest, ConnectionFliesTheBombsIntoTheTappedCellBeforeTheBlast) {
    Load(LevelSpec{.Field = {"green bomb vrocket", "blue green blue"}});
    TapOnly(2, 0);
    Step();
    // The bombs are on their way into the tapped cell; nothing has gone off yet.
    Step(15);
    EXPECT_TRUE(Explosions.empty());
    ASSERT_NE(Cell(1, 0)->Value, nullptr);
    EXPECT_EQ(Cell(1, 0)->Value->MatchCountLeft, 0);
    Step(20);
    EXPECT_EQ(Id(1, 0), ".");
    EXPECT_EQ(Id(2, 0), ".");
    Settle();
    // The cells the two bombs left are empty by then: only the four pieces around are hit.
    EXPECT_EQ(Explosions, (std::vector<std::pair<std::string, int>>{{"bomb-rocket", 4}}));
    EXPECT_EQ(CountSound("lvl_combo_rocket_bomb"), 1);
}

}  // namespace
