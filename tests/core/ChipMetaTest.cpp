/*
 * Tests how a piece's metadata is derived, queried, read and written. The parameterised test fills
 * the raw fields, calls Init and compares the kind and scene sorting that Init works out; the
 * plain tests cover bomb subtypes, the image for a hit count, the way to JSON and back, and the
 * default animation. Each ChipMeta is built in place from a few fields or a JSON text.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "CoreFixture.h"
#include "core/ChipMeta.h"
#include "core/Constants.h"
#include "engine/SortingLayers.h"

using namespace m2;
using coretest::ErrorOf;

namespace {

struct SortingCase {
    const char* Id;
    const char* Type;
    const char* Subtype;
    bool BubbleLayer;
    const char* Prefab;
    ChipType Expected;
    const char* Layer;  // scene layer name; nullptr: 0 (the view keeps its own)
    int Order;
};

// GoogleTest finds this by argument-dependent lookup and prints the Id for a failing row instead
// of the raw bytes of the struct.
void PrintTo(const SortingCase& c, std::ostream* os) { *os << c.Id; }

class ChipMetaSortingTest : public ::testing::TestWithParam<SortingCase> {};

TEST_P(ChipMetaSortingTest, DerivesTypeAndSorting) {
    const auto& c = GetParam();
    ChipMeta m;
    m.Id = c.Id;
    m.Type = c.Type;
    m.Subtype = c.Subtype;
    m.BubbleLayer = c.BubbleLayer;
    m.Prefab = c.Prefab;
    m.SortingLayerId = 42;  // whatever was there is recomputed
    m.SortingLayerOrder = 42;
    m.Init();
    EXPECT_EQ(m.ChipType, c.Expected);
    EXPECT_EQ(m.SortingLayerId, c.Layer ? eng::SortingLayers::IdOf(c.Layer) : 0);
    EXPECT_EQ(m.SortingLayerOrder, c.Order);
}

// Neighbouring rows isolate one input: cover and cover2 differ in Prefab, and naming one leaves
// the layer at 0. Among bombs without a Prefab, disco gets order 3, bomb 2 and rocket 0; bomb2
// shows that a Prefab brings the 2 down to 0. The last argument joins the Id and the row index, as
// in red_0, because test names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Table, ChipMetaSortingTest,
    ::testing::Values(SortingCase{"red", "chip", "red", false, "", ChipType::Chip, "Default", 0},
                      SortingCase{"Red", "Chip", "red", false, "", ChipType::Other, "Default", 0},  // case-sensitive kinds
                      SortingCase{"box", "box", "", false, "", ChipType::Other, "Default", 0},
                      SortingCase{"cover", "cover", "", true, "", ChipType::OtherLayer, "bubbles", 0},
                      SortingCase{"cover2", "cover", "", true, "CoverView", ChipType::OtherLayer, nullptr, 0},
                      SortingCase{"hole", "hole", "", false, "", ChipType::Hole, "bg", 0},
                      SortingCase{"monkey", "hole", "", false, "", ChipType::Hole, "lian", 0},
                      SortingCase{"gap", "hole", "", false, "", ChipType::Hole, nullptr, 0},
                      SortingCase{"hole2", "hole", "", false, "HoleView", ChipType::Hole, nullptr, 0},
                      SortingCase{"red_disco", "bomb", "red_disco", false, "", ChipType::Bomb, nullptr, 3},
                      SortingCase{"bomb", "bomb", "_bomb", false, "", ChipType::Bomb, nullptr, 2},
                      SortingCase{"vrocket", "bomb", "v_rocket", false, "", ChipType::Bomb, nullptr, 0},
                      SortingCase{"bomb2", "bomb", "_bomb", false, "BombView", ChipType::Bomb, nullptr, 0},
                      SortingCase{"odd", "bomb", "nounderscore", false, "", ChipType::Bomb, nullptr, 0}),
    [](const auto& c) { return std::string(c.param.Id) + "_" + std::to_string(c.index); });

TEST(ChipMetaTest, BombIdsSplitIntoSubtypeAndKind) {
    struct Case {
        const char* Subtype;
        BombType Kind;
        const char* Part;
    };
    // The text before the first underscore is the part, and the text up to the next one is the
    // kind: h_rocket_extra gives h and Rocket, and extra is ignored. An empty part is allowed, and
    // an unknown kind such as mine gives None, not an exception.
    for (const auto& c : {Case{"red_disco", BombType::Disco, "red"}, Case{"_bomb", BombType::Bomb, ""},
                          Case{"v_rocket", BombType::Rocket, "v"}, Case{"h_rocket_extra", BombType::Rocket, "h"},
                          Case{"x_mine", BombType::None, "x"}}) {
        ChipMeta m;
        m.Type = "bomb";
        m.Subtype = c.Subtype;
        m.Init();
        EXPECT_EQ(m.GetBombType(), c.Kind) << c.Subtype;
        EXPECT_EQ(m.GetBombSubtype(), c.Part) << c.Subtype;
    }
    ChipMeta m;
    m.Id = "odd";
    m.Subtype = "nounderscore";
    // Without an underscore the whole subtype is the part, but asking for the kind throws. Init
    // must still accept such a piece, as the "odd" row of the sorting table shows.
    EXPECT_EQ(m.GetBombSubtype(), "nounderscore");
    try {
        m.GetBombType();
        ADD_FAILURE() << "a bomb without a kind has no bomb type";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "ChipMeta odd: bomb Subtype \"nounderscore\" has no kind after an underscore");
    }
}

TEST(ChipMetaTest, FreshImageIsTheOneForTheFullCount) {
    ChipMeta m;
    m.ImageNameList = {"box_1", "box_2", "box_3"};
    m.NeedMatchCount = 2;
    // Counts are 1-based, so 2 picks index 1. With three images, 4 is past the end and 0 before
    // the start, and both must throw rather than fall back to some image.
    EXPECT_EQ(m.GetImageByMatchCount(), "box_2");
    m.NeedMatchCount = 4;
    EXPECT_THROW(m.GetImageByMatchCount(), std::out_of_range);
    m.NeedMatchCount = 0;
    EXPECT_THROW(m.GetImageByMatchCount(), std::out_of_range);
}

TEST(ChipMetaTest, ReadsEnumerationsByNameOrNumberAndKeepsNullsApart) {
    auto m = ParseJson<ChipMeta>(R"({
        "Type": "box", "NeedMatchCount": 2, "MultyColor": ["red", "blue"], "OnDropAdd": [],
        "FlyToTarget": {"Type": "NewSprite", "Name": "fly", "AddFx": {"Type": 2, "Name": "dust"}},
        "OnVisitTriggerSelf": {"Type": "ByColor"}, "DestroyByDelay": 0.25, "Mega": {"prefab": "Big", "w": 2, "h": 3},
        "SomethingNew": 1})",
                                 "chips_meta.json");
    ASSERT_TRUE(m.FlyToTarget);
    EXPECT_EQ(m.FlyToTarget->Type, ChipItemLinkType::NewSprite);
    ASSERT_TRUE(m.FlyToTarget->AddFx);
    EXPECT_EQ(m.FlyToTarget->AddFx->Type, AnimationNameType::ByName);
    EXPECT_EQ(m.OnVisitTriggerSelf->Type, AnimationNameType::ByColor);
    EXPECT_FALSE(m.OnVisitFxSelf.has_value());
    EXPECT_FALSE(m.OnDropTurnInto.has_value());
    EXPECT_EQ(m.MultyColor, (std::vector<NullableString>{"red", "blue"}));
    ASSERT_TRUE(m.OnDropAdd.has_value());  // an empty list is not the same as none
    EXPECT_TRUE(m.OnDropAdd->empty());
    EXPECT_FLOAT_EQ(m.DestroyByDelay, 0.25f);
    EXPECT_TRUE(m.IsBig());
    EXPECT_EQ(m.Mega->h, 3);

    // Encoding writes enumerations as numbers, whatever form was read: NewSprite comes back as 1.
    // Values that were not given are written as null, and the unknown key is not kept.
    Json back = json::Encode(m);
    EXPECT_TRUE(back["Prefab"].is_null());
    EXPECT_TRUE(back["OnDropTurnInto"].is_null());
    EXPECT_EQ(back["FlyToTarget"]["Type"], 1);
    EXPECT_EQ(back["DestroyByDelay"], 0.25);
    EXPECT_FALSE(back.contains("SomethingNew"));

    EXPECT_EQ(ErrorOf([] { ParseJson<ChipMeta>(R"({"FlyToTarget": {"Type": "Flying"}})", "c.json"); }),
              "c.json: FlyToTarget.Type: unknown value \"Flying\"");
}

TEST(ChipMetaTest, DefaultPerHitEffectIsByCount) {
    EXPECT_EQ(AnimateInfo::ByCount().Type, AnimationNameType::ByCount);
    EXPECT_TRUE(AnimateInfo::ByCount().Name.empty());
    // Comparing addresses shows that both calls return a reference to one shared object, not a
    // fresh one.
    EXPECT_EQ(&AnimateInfo::ByCount(), &AnimateInfo::ByCount());
}

}  // namespace
