/*
 * Checks the level record itself: weighted drawing from its generate list, the default level for
 * the editor, and reading and writing as JSON. Drawing has two steps, since RecalculateRatio first
 * turns weights into running ratios and Pick then looks a number from 0 to 1 up in them. The JSON
 * tests go from text to record and back, and look at how absent parts are kept apart from empty
 * ones.
 */
#include <gtest/gtest.h>

#include <map>

#include "CoreFixture.h"
#include "core/LevelMeta.h"
#include "engine/Random.h"

using namespace m2;
using coretest::ErrorOf;

namespace {

// The ratios must be worked out before the list is used, because Pick reads them and not the
// weights.
std::vector<GenerateChance> Weights(std::initializer_list<std::pair<const char*, int>> entries) {
    std::vector<GenerateChance> list;
    for (auto [id, w] : entries) list.push_back({id, w, 0.f});
    GenerateChance::RecalculateRatio(list);
    return list;
}

// Pick returns the first entry whose running ratio is at least the draw. The weights 1, 1 and 2
// give 0.25, 0.5 and 1, so a draw of exactly 0.25 is still "a" and the slightest step above it is
// "b".
TEST(GenerateChanceTest, CumulativeRatiosAndExactBoundaries) {
    auto list = Weights({{"a", 1}, {"b", 1}, {"c", 2}});
    EXPECT_FLOAT_EQ(list[0].CummulativeRatio, 0.25f);
    EXPECT_FLOAT_EQ(list[1].CummulativeRatio, 0.5f);
    EXPECT_FLOAT_EQ(list[2].CummulativeRatio, 1.0f);
    EXPECT_EQ(GenerateChance::Pick(list, 0.f), "a");
    EXPECT_EQ(GenerateChance::Pick(list, 0.25f), "a");
    EXPECT_EQ(GenerateChance::Pick(list, 0.2500001f), "b");
    EXPECT_EQ(GenerateChance::Pick(list, 0.5f), "b");
    EXPECT_EQ(GenerateChance::Pick(list, 1.f), "c");
}

TEST(GenerateChanceTest, ZeroWeightsAndEmptyLists) {
    // A weight of 0 adds nothing: it is chosen only at the head of the list, by a draw of exactly 0.
    auto list = Weights({{"never", 0}, {"a", 1}, {"zero", 0}, {"b", 1}});
    // The ratios are 0, 0.5, 0.5 and 1. A draw of 0.5 stops at "a", so "zero", which has the same
    // ratio but comes later, can't be reached.
    EXPECT_EQ(GenerateChance::Pick(list, 0.f), "never");
    EXPECT_EQ(GenerateChance::Pick(list, 0.0001f), "a");
    EXPECT_EQ(GenerateChance::Pick(list, 0.5f), "a");
    EXPECT_EQ(GenerateChance::Pick(list, 0.5001f), "b");

    EXPECT_EQ(ErrorOf([] { GenerateChance::Pick({}, 0.5f); }), "NO ID FROM RANDOM GEN LIST");
    // Nothing to weigh: the ratios stay 0 instead of turning into NaN in a saved file.
    auto none = Weights({{"a", 0}, {"b", 0}});
    EXPECT_EQ(none[1].CummulativeRatio, 0.f);
    EXPECT_EQ(ErrorOf([&] { GenerateChance::Pick(none, 0.5f); }), "NO ID FROM RANDOM GEN LIST");
}

TEST(GenerateChanceTest, ASingleEntryAlwaysComesOut) {
    LevelMeta level;
    level.GenerateList = std::make_shared<std::vector<GenerateChance>>(Weights({{"red", 3}}));
    eng::Random random(7);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(level.RandomChipIdFromGenerateList(random), "red");
}

TEST(GenerateChanceTest, DrawsFollowTheWeights) {
    LevelMeta level;
    level.GenerateList = std::make_shared<std::vector<GenerateChance>>(Weights({{"a", 1}, {"b", 3}}));
    eng::Random random(11);
    std::map<std::string, int> counts;
    for (int i = 0; i < 4000; ++i) ++counts[level.RandomChipIdFromGenerateList(random)];
    // Weight 1 of 4 makes 1000 of 4000 draws. The standard deviation is about 27, so 120 leaves
    // wide room for chance.
    EXPECT_NEAR(counts["a"], 1000, 120);
    EXPECT_NEAR(counts["b"], 3000, 120);
}

// The argument is the number of rows; the width is 9. The two blue chips stand one above the other
// in column 0, which is why a field of one row has no place for the second.
TEST(LevelMetaTest, CreateMakesAPlayableEditorLevel) {
    auto level = LevelMeta::Create(11);
    EXPECT_EQ(level->RestrictionType, "moves");
    EXPECT_EQ(level->RestrictionValue, 20);
    ASSERT_TRUE(level->Field);
    EXPECT_EQ(level->Field->W, 9);
    EXPECT_EQ(level->Field->H, 11);
    int pieces = 0;
    // has_value adds 1 for a filled cell and 0 for an empty one.
    level->Field->ForEach([&](const std::optional<std::string>& v, int, int) { pieces += v.has_value(); });
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(level->Field->GetItem(0, 0), "blue");
    EXPECT_EQ(level->Field->GetItem(0, 1), "blue");
    EXPECT_EQ(level->Bubbles, nullptr);
    ASSERT_TRUE(level->TargetsIdCount);
    ASSERT_EQ(level->TargetsIdCount->size(), 2u);
    EXPECT_EQ((*level->TargetsIdCount)[0].TargetId, "blue");
    EXPECT_EQ((*level->TargetsIdCount)[0].Count, 24);
    EXPECT_EQ((*level->TargetsIdCount)[1].TargetId, "green");
    ASSERT_EQ(level->GenerateList->size(), 1u);
    EXPECT_EQ((*level->GenerateList)[0].Id, "blue");
    EXPECT_FLOAT_EQ((*level->GenerateList)[0].CummulativeRatio, 1.f);
    eng::Random random(3);
    EXPECT_EQ(level->RandomChipIdFromGenerateList(random), "blue");
    // Too few rows for the second chip is not an error.
    EXPECT_EQ(LevelMeta::Create(1)->Field->H, 1);
}

// An empty target list counts as present and is not replaced by defaults. The generate list keeps
// its entries but gets its ratios worked out: 1 of 4 is 0.25.
TEST(LevelMetaTest, UpgradeFillsOnlyWhatIsMissing) {
    LevelMeta level;
    level.TargetsIdCount.emplace();  // an empty list is kept
    level.GenerateList = std::make_shared<std::vector<GenerateChance>>(std::vector<GenerateChance>{{"red", 1, 0.f}, {"blue", 3, 0.f}});
    level.UpgradeData();
    EXPECT_TRUE(level.TargetsIdCount->empty());
    ASSERT_EQ(level.GenerateList->size(), 2u);
    EXPECT_FLOAT_EQ((*level.GenerateList)[0].CummulativeRatio, 0.25f);
}

// A key that is not in the file leaves a null pointer or an empty optional and is no error. List
// holds rows of cells, so the null here is the empty cell at x 1, y 0.
TEST(LevelMetaTest, OptionalPartsOfALevelFileStayAbsent) {
    auto level = ParseJson<LevelMeta>(R"({"RestrictionType":"moves","RestrictionValue":12,
        "TargetsIdCount":[{"TargetId":"red","Count":3}],
        "Field":{"W":2,"H":1,"List":[["any",null]]},
        "GenerateList":[{"Id":"red","Weight":1,"CummulativeRatio":0.3}]})",
                                      "Levels/0001.json");
    EXPECT_EQ(level.RestrictionValue, 12);
    EXPECT_EQ(level.Bubbles, nullptr);
    EXPECT_FALSE(level.SpecialTargets.has_value());
    EXPECT_FALSE(level.MonkeyPaths.has_value());
    EXPECT_EQ(level.Field->GetItem(0, 0), "any");
    EXPECT_FALSE(level.Field->GetItem(1, 0).has_value());
}

TEST(LevelMetaTest, CompactFileRoundTrip) {
    auto level = LevelMeta::Create(2);
    level->SpecialTargets = std::vector<SpetialTargetLevelMeta>{{3, 1, "red", 12}};
    level->MonkeyPaths = std::vector<LevelMonkeyPathMeta>{LevelMonkeyPathMeta(1, 0)};
    level->MonkeyPaths->front().Path.push_back({1.5f, 1});
    std::string text = ToJsonText(*level, false);
    // The false argument asks for the compact form, all on one line. An absent layer is written as
    // null, not left out.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find(R"("Bubbles":null)"), std::string::npos);
    EXPECT_NE(text.find(R"("Path":[{"x":1.0,"y":0.0},{"x":1.5,"y":1.0}])"), std::string::npos);

    auto back = ParseJson<LevelMeta>(text, "x.json");
    // Comparing the second text with the first covers every written field at once, without listing
    // them.
    EXPECT_EQ(ToJsonText(back, false), text);
    EXPECT_TRUE(back.MonkeyPaths->front().Contains(1.5f, 1));
    EXPECT_TRUE(back.MonkeyPaths->front().Contains(1, 0));
    // Contains compares both coordinates with the path's points: (1, 1) mixes the x of one point
    // with the y of the other and is refused.
    EXPECT_FALSE(back.MonkeyPaths->front().Contains(1, 1));
    EXPECT_EQ((*back.SpecialTargets)[0].SubType, "red");
}

// Four digits is a minimum for padding, not a limit, so 10000 keeps all five.
TEST(LevelMetaTest, LevelNamesHaveAtLeastFourDigits) {
    EXPECT_EQ(LevelFileName(1), "0001");
    EXPECT_EQ(LevelFileName(120), "0120");
    EXPECT_EQ(LevelFileName(9999), "9999");
    EXPECT_EQ(LevelFileName(10000), "10000");
}

}  // namespace
