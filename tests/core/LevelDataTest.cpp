/*
 * Checks how a level record turns into the state of one play and what that state then does. The
 * tests fill the shared record, pass it through CreateUserData and work on the result: targets
 * that count down, colours that are drawn, boosters that are counted, and the extent of the used
 * board. The play data holds the record's own field and generate list, so a change made through
 * one is seen through the other. Targets and weights are set before the data is created, because
 * creation is what resolves and copies them.
 */
#include <gtest/gtest.h>

#include <map>

#include "CoreFixture.h"
#include "core/Config.h"
#include "core/LevelData.h"

using namespace m2;
using coretest::ErrorOf;

namespace {

// A configuration with a hand-made target catalogue and a level record to build plays from.
class LevelDataTest : public coretest::ConfigFixture {
protected:
    // The second and third texts of a target are its type and subtype filters, and an empty filter
    // leaves that property unchecked. So "red" looks at the subtype alone, and "all", with both
    // empty, takes a blue piece too.
    LevelDataTest() : config(NewConfig()) {
        config.TargetsMeta["red"] = TargetMeta{"", "", "red", "red_icon"};
        config.TargetsMeta["all"] = TargetMeta{"", "", "", "star"};
        config.TargetsMeta["box"] = TargetMeta{"", "box", "", "box_icon"};
        config.TargetsMeta["jelly"] = TargetMeta{"", "jelly", "", "jelly_icon"};
        level = std::make_shared<LevelMeta>();
        level->RestrictionType = "moves";
        level->RestrictionValue = 17;
        level->Field = std::make_shared<LayerMatrix>(3, 3);
        // Red is listed twice with weight 1 and blue once with weight 2, so a colour list of red,
        // red, blue can only come from counting entries, not weights. The heavy box entry must
        // stay out of that list.
        Generate({{"red", 1}, {"box", 5}, {"red", 1}, {"blue", 2}});
    }

    // Replaces the record's list object instead of editing it. The ratios start at 0 here and are
    // filled in by CreateUserData.
    void Generate(std::initializer_list<std::pair<const char*, int>> entries) {
        level->GenerateList = std::make_shared<std::vector<GenerateChance>>();
        for (auto [id, w] : entries) level->GenerateList->push_back({id, w, 0.f});
    }
    // emplace drops the list that was there, so a second call replaces the targets instead of
    // adding to them.
    void Targets(std::initializer_list<std::pair<const char*, int>> entries) {
        level->TargetsIdCount.emplace();
        for (auto [id, n] : entries) level->TargetsIdCount->push_back({id, n});
    }
    static ChipMeta Piece(const std::string& type, const std::string& subtype) {
        ChipMeta m;
        m.Type = type;
        m.Subtype = subtype;
        m.Init();
        return m;
    }

    Config& config;
    std::shared_ptr<LevelMeta> level;
};

TEST_F(LevelDataTest, BuiltFromTheRecordAndSharingItsLayers) {
    Targets({{"red", 5}, {"box", 2}});
    level->Field->SetItem("any", 1, 1);
    level->Field->SetItem("any", 2, 2);
    auto data = level->CreateUserData(config);
    EXPECT_EQ(data->Meta, level);
    EXPECT_EQ(data->RestrictionValue, 17);
    ASSERT_EQ(data->Targets.size(), 2u);
    EXPECT_EQ(data->Targets[0].Id, "red");
    EXPECT_EQ(data->Targets[0].BySubtype, "red");
    EXPECT_EQ(data->Targets[0].Image, "red_icon");
    EXPECT_EQ(data->Targets[1].ByType, "box");
    EXPECT_EQ(data->Targets[1].Count, 2);
    EXPECT_FALSE(data->HasJelly);
    EXPECT_FALSE(data->SpecialTargetsList.has_value());
    EXPECT_FALSE(data->MonkeyPaths.has_value());
    // Only the six colours are in play; a colour listed twice is drawn twice as often.
    EXPECT_EQ(data->AvalableColors, (std::vector<std::string>{"red", "red", "blue"}));
    // The weights 1, 5, 1 and 2 add up to 9, so the running ratios are 1/9, 6/9, 7/9 and 9/9. The
    // last must reach 1, or a high draw would find no entry.
    EXPECT_FLOAT_EQ((*level->GenerateList)[3].CummulativeRatio, 1.f);

    // These compare pointers, not contents: the play works on the very objects of the record,
    // which is why ReplaceAny below shows up in the level's field.
    EXPECT_EQ(data->Field, level->Field);
    EXPECT_EQ(data->GenerateList, level->GenerateList);
    data->ReplaceAny();
    for (auto [x, y] : {std::pair{1, 1}, std::pair{2, 2}}) {
        const auto& v = level->Field->GetItem(x, y);
        ASSERT_TRUE(v.has_value());
        EXPECT_TRUE(*v == "red" || *v == "blue") << *v;
    }
    EXPECT_FALSE(level->Field->GetItem(0, 0).has_value());
}

// The two lookups word their errors differently, with and without the colon, and each text is
// compared whole.
TEST_F(LevelDataTest, AMissingTargetIsNamed) {
    Targets({{"red", 5}, {"purple", 1}});
    EXPECT_EQ(ErrorOf([&] { level->CreateUserData(config); }), "TargetMeta not found : purple");
    EXPECT_EQ(ErrorOf([&] { config.GetTargetMeta("purple"); }), "TargetMeta not found purple");
}

// The 99 in the record is ignored for jelly: both jelly targets get the number of jelly cells on
// the board, while red keeps its own 4.
TEST_F(LevelDataTest, JellyTargetsCountTheBoard) {
    Targets({{"jelly", 99}, {"red", 4}, {"jelly", 99}});
    int placed = 0;
    // The callback gets each cell by reference, so assigning to v changes the board itself.
    level->Field->ForEach([&](std::optional<std::string>& v, int x, int) {
        if (x != 1 && placed < 7) {
            v = "jelly";
            ++placed;
        }
    });
    // Two of the three columns with three rows each give 6 cells, so the cap of 7 is not reached.
    // The cell set next makes the total 7.
    ASSERT_EQ(placed, 6);
    level->Field->SetItem("jelly", 1, 0);
    auto data = level->CreateUserData(config);
    EXPECT_TRUE(data->HasJelly);
    EXPECT_EQ(data->Targets[0].Count, 7);
    EXPECT_EQ(data->Targets[1].Count, 4);
    EXPECT_EQ(data->Targets[2].Count, 7);
}

// A piece belongs to the first target in list order that matches it. When that target already
// stands at 0 the search ends there with -1 and a null pointer, so "all" does not get the red
// piece and stays at 9.
TEST_F(LevelDataTest, AFinishedFirstTargetAbsorbsThePiece) {
    Targets({{"red", 5}, {"all", 10}});
    auto data = level->CreateUserData(config);
    ChipMeta red = Piece("chip", "red"), blue = Piece("chip", "blue");
    TargetPlayData* target = nullptr;
    EXPECT_EQ(data->UpdateTarget(red, target), 0);
    // The out parameter points into the play's own target list, not at a copy.
    EXPECT_EQ(target, &data->Targets[0]);
    EXPECT_EQ(data->Targets[0].Count, 4);
    EXPECT_EQ(data->UpdateTarget(blue, target), 1);
    EXPECT_EQ(data->Targets[1].Count, 9);

    data->Targets[0].Count = 0;
    EXPECT_EQ(data->UpdateTarget(red, target), -1);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(data->Targets[1].Count, 9);
}

// The box piece also has the subtype red, yet it counts for the box target because only the type
// is filtered there. The red chip shares that subtype and is still refused.
TEST_F(LevelDataTest, TargetsFilterByTypeAndSubtype) {
    Targets({{"box", 1}});
    auto data = level->CreateUserData(config);
    TargetPlayData* target = nullptr;
    ChipMeta red = Piece("chip", "red"), box = Piece("box", "red");
    EXPECT_EQ(data->UpdateTarget(red, target), -1);
    EXPECT_EQ(data->UpdateTarget(box, target), 0);
    EXPECT_EQ(data->Targets[0].Count, 0);
}

// A count that is still positive or has dropped below zero must stay silent, so a target pushed
// past its goal does not report itself as done.
TEST_F(LevelDataTest, TargetDoneFiresOnlyAtExactlyZero) {
    Targets({{"red", 1}});
    auto data = level->CreateUserData(config);
    std::vector<std::string> done;
    data->cbOnTargetDoneApply = [&](TargetPlayData& t) { done.push_back(t.Id); };
    auto& t = data->Targets[0];
    t.Count = 1;
    data->OnUpdateTargetApply(t);
    t.Count = -1;
    data->OnUpdateTargetApply(t);
    EXPECT_TRUE(done.empty());
    t.Count = 0;
    data->OnUpdateTargetApply(t);
    EXPECT_EQ(done, std::vector<std::string>{"red"});
    data->cbOnTargetDoneApply = nullptr;
    data->OnUpdateTargetApply(t);  // no listener: nothing to call
}

// NextColor maps an index to the next one and wraps at the end: with three entries 0 gives 1 and 2
// gives 0. With a single entry it returns the same index.
TEST_F(LevelDataTest, ColoursCycleAndDrawByWeight) {
    auto data = level->CreateUserData(config);  // red, red, blue
    EXPECT_EQ(data->NextColor(0), 1);
    EXPECT_EQ(data->NextColor(2), 0);
    std::map<std::string, int> counts;
    for (int i = 0; i < 3000; ++i) ++counts[data->RandomColor()];
    // Two of three entries are red, so about 2000 of 3000 draws are expected. The standard
    // deviation is about 26, which makes 120 a wide margin.
    EXPECT_NEAR(counts["red"], 2000, 120);
    EXPECT_NEAR(counts["blue"], 1000, 120);

    Generate({{"green", 1}});
    auto one = level->CreateUserData(config);
    EXPECT_EQ(one->NextColor(0), 0);

    // A list without any colour still builds play data; only the draw fails.
    Generate({{"box", 1}});
    auto none = level->CreateUserData(config);
    EXPECT_TRUE(none->AvalableColors.empty());
    EXPECT_THROW(none->RandomColor(), std::out_of_range);
}

// A match needs the right subtype on a chip: the red box finds nothing. An entry whose count is 0
// is still returned until it is removed, so the caller decides when it leaves the list.
TEST_F(LevelDataTest, SpecialTargetsFeedTheFirstMatchEvenWhenFull) {
    level->SpecialTargets = std::vector<SpetialTargetLevelMeta>{{1, 1, "red", 0}, {2, 2, "red", 3}, {0, 0, "blue", 2}};
    auto data = level->CreateUserData(config);
    ASSERT_TRUE(data->SpecialTargetsList);
    ChipMeta red = Piece("chip", "red"), redBox = Piece("box", "red"), green = Piece("chip", "green");
    SpecialTargetPlayData* first = data->UpdateSpecialTargets(red);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 1);
    EXPECT_EQ(data->UpdateSpecialTargets(redBox), nullptr);
    EXPECT_EQ(data->UpdateSpecialTargets(green), nullptr);

    // The pointer came from the list and must not be used after this call. The next red chip then
    // reaches the second entry, whose count is still 3 because the lookup itself does not reduce
    // it.
    data->RemoveSpecialTarget(first);
    SpecialTargetPlayData* next = data->UpdateSpecialTargets(red);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->x, 2);
    EXPECT_EQ(next->Count, 3);
    EXPECT_EQ(data->SpecialTargetsList->size(), 2u);
}

// The constructor already puts its point into Path, so the first path has two points and a next
// one, and the second path has only its start.
TEST_F(LevelDataTest, MonkeyPathsStartAtTheirFirstPoint) {
    LevelMonkeyPathMeta path(0, 0);
    path.Path.push_back({1, 0});
    level->MonkeyPaths = std::vector<LevelMonkeyPathMeta>{path, LevelMonkeyPathMeta(2, 2)};
    auto data = level->CreateUserData(config);
    ASSERT_TRUE(data->MonkeyPaths);
    ASSERT_EQ(data->MonkeyPaths->size(), 2u);
    EXPECT_EQ((*data->MonkeyPaths)[0].CurIndex, 0);
    EXPECT_TRUE((*data->MonkeyPaths)[0].HasNext());
    EXPECT_FALSE((*data->MonkeyPaths)[1].HasNext());
}

TEST_F(LevelDataTest, BoostersAreCounted) {
    auto data = level->CreateUserData(config);
    data->UseBooster(2);
    data->UseBooster(2);
    EXPECT_EQ(data->UsedBoosters, (std::array<int, 4>{0, 0, 2, 0}));
    // There are four slots, 0 to 3, so index 4 is refused.
    EXPECT_THROW(data->UseBooster(4), std::out_of_range);

    data->SetSelectedBoosters({true, false, true});
    EXPECT_EQ(data->UsedPreBoosters, (std::array<int, 3>{1, 0, 1}));
    EXPECT_EQ(ErrorOf([&] { data->SetSelectedBoosters({true, true}); }), "Not equal array length in SetSelectedBoosters");
    // The refused pair would have set slot 1, so the 0 there shows that the length is checked
    // before anything is written.
    EXPECT_EQ(data->UsedPreBoosters, (std::array<int, 3>{1, 0, 1}));
}

struct ExtentCase {
    const char* Name;
    std::vector<std::vector<const char*>> Rows;  // "h" = hole, "." = empty, anything else a piece
    int Width;
    int Height;
};

// GoogleTest finds this overload and prints the case name instead of the raw bytes of the struct.
void PrintTo(const ExtentCase& c, std::ostream* os) { *os << c.Name; }

class RealExtentTest : public LevelDataTest, public ::testing::WithParamInterface<ExtentCase> {};

TEST_P(RealExtentTest, TwiceTheCentreOfTheUsedBoard) {
    const auto& c = GetParam();
    // The width is taken from the first row, so the rows of a case must be equally long. Without
    // rows it is 0 and Rows[0] is not touched.
    int h = static_cast<int>(c.Rows.size()), w = h ? static_cast<int>(c.Rows[0].size()) : 0;
    level->Field = std::make_shared<LayerMatrix>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Copied into a std::string so that the comparisons below look at the text and not at
            // pointers.
            std::string v = c.Rows[y][x];
            if (v == "h") level->Field->SetItem("hole", x, y);
            else if (v != ".") level->Field->SetItem(v, x, y);
        }
    auto data = level->CreateUserData(config);
    EXPECT_EQ(data->GetRealWidth(), c.Width);
    EXPECT_EQ(data->GetRealHeight(), c.Height);
}

// For a board with used cells the expected size is first used index + last used index + 1, which
// is twice the centre. In LeftHoleColumn columns 1 and 2 are used, giving 1 + 2 + 1 = 4, more than
// the board's 3. Holes on the right only lower the last index: 0 + 1 + 1 = 2. Empty cells count as
// used, and holes between pieces change nothing.
INSTANTIATE_TEST_SUITE_P(Boards, RealExtentTest,
                         ::testing::Values(ExtentCase{"Full", {{"r", "r", "r"}, {"r", "r", "r"}}, 3, 2},
                                           ExtentCase{"EmptyCountsAsBoard", {{".", ".", "."}}, 3, 1},
                                           ExtentCase{"LeftHoleColumn", {{"h", "r", "r"}, {"h", "r", "r"}}, 4, 2},
                                           ExtentCase{"RightHoleColumns", {{"r", "r", "h", "h"}, {"r", ".", "h", "h"}}, 2, 2},
                                           ExtentCase{"HoleRowsAboveAndBelow", {{"h", "h"}, {"r", "r"}, {"h", "h"}}, 2, 3},
                                           ExtentCase{"HoleInsideOnly", {{"r", "h", "r"}}, 3, 1},
                                           ExtentCase{"OneColumn", {{"r"}, {"r"}}, 1, 2},
                                           ExtentCase{"AllHoles", {{"h", "h"}, {"h", "h"}}, 3, 3}),
                         [](const auto& c) { return std::string(c.param.Name); });

// The holes are set after the play data was made and still count, so the extent is worked out from
// the live field at each call. Columns 1 to 8 are used: 1 + 8 + 1 = 10.
TEST_F(LevelDataTest, NineColumnsWithAHoleColumnOnTheLeft) {
    level->Field = std::make_shared<LayerMatrix>(9, 9);
    auto data = level->CreateUserData(config);
    EXPECT_EQ(data->GetRealWidth(), 9);
    for (int y = 0; y < 9; ++y) level->Field->SetItem("hole", 0, y);
    EXPECT_EQ(data->GetRealWidth(), 10);
    EXPECT_EQ(data->GetRealHeight(), 9);
}

// Building the play data from a 0 by 0 field succeeds; the error comes when the extent is asked
// for.
TEST_F(LevelDataTest, AnEmptyFieldHasNoExtent) {
    level->Field = std::make_shared<LayerMatrix>(0, 0);
    auto data = level->CreateUserData(config);
    EXPECT_EQ(ErrorOf([&] { data->GetRealWidth(); }), "WTF : field is empty");
}

}  // namespace
