/*
 * Covers the scene components that turn names into views, effects, sprites, colours, easings and
 * prefabs. A test fills a component's fields, calls Init to publish them, and then asks through
 * static functions, so the latest Init decides what is found. The maps differ in how they treat a
 * miss: some throw with a fixed message, others return null or a default value. A final test swaps
 * sprites through a named skin.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PresentationFixture.h"
#include "engine/Components.h"
#include "engine/Error.h"
#include "presentation/Reskiner.h"

using namespace m2;
using presentation_test::PresentationFixture;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

class LookupMapsTest : public PresentationFixture {
protected:
    // Each call makes a new object, so one test can set up two maps of the same type in turn.
    eng::GameObject* Holder() { return E().CreateObject("maps"); }
};

// The message must match in full. An error of another type is not caught here and fails the test
// by itself.
void ExpectError(const std::function<void()>& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const eng::Error& e) {
        EXPECT_EQ(e.what(), message);
    }
}

TEST_F(LookupMapsTest, ChipsMapAddsFixedNamesThenTheListAndRefusesDuplicates) {
    auto* map = Holder()->AddComponent<ChipsMap>();
    map->cans = ViewTemplate("v/cans");
    map->ChipsMapList = {{"crate", ViewTemplate("v/crate")}};
    map->Init(nullptr);

    std::vector<std::string> expected = {"cans", "bottles", "basket2", "basket3", "basket5", "pearl",
                                         "watermelon", "duck", "lamp", "big_pinyata"};
    EXPECT_EQ(ChipsMap::FixedNames(), expected);
    // Ten fixed names plus "crate" make 11; fixed names count even when no view is set for them.
    EXPECT_EQ(ChipsMap::Map().size(), expected.size() + 1);
    EXPECT_EQ(ChipsMap::Get("crate"), ViewTemplate("v/crate"));
    EXPECT_TRUE(ChipsMap::Get("duck").IsNull());  // known name, no view set
    // Get gives the same null template for an unknown name as for a known one without a view.
    EXPECT_TRUE(ChipsMap::Get("nope").IsNull());
    ASSERT_NE(ChipsMap::Pool(), nullptr);
    EXPECT_EQ(ChipsMap::Pool()->InitialCount(), 60);

    auto* again = Holder()->AddComponent<ChipsMap>();
    // "lamp" is already among the fixed names, which go in first, so the list entry is the one
    // refused.
    again->ChipsMapList = {{"lamp", ViewTemplate("v/other")}};
    ExpectError([&] { again->Init(nullptr); }, "An item with the same key has already been added. Key: lamp");
}

TEST_F(LookupMapsTest, ChipsMapFailureMessages) {
    RegisterProbe("v/cans");
    auto* map = Holder()->AddComponent<ChipsMap>();
    map->cans = ViewTemplate("v/cans");
    map->Init(nullptr);

    // An unknown name is reported by name. A known name without a view, and a template that
    // nothing is registered for, both give the shorter "prefab is null".
    ExpectError([] { ChipsMap::GetPrefab("nope"); }, "Chips Map : prefab not found : nope");
    ExpectError([] { ChipsMap::Create("nope", nullptr); }, "Chips Map : prefab not found : nope");
    ExpectError([] { ChipsMap::Create("duck", nullptr); }, "Chips Map : prefab is null");
    ExpectError([] { ChipsMap::Create(ViewTemplate("v/unregistered")); }, "Chips Map : prefab is null");
    // The plain view is unset here: the pool cannot make one either.
    ExpectError([] { ChipsMap::Pool()->GetObject(nullptr); }, "Chips Map : prefab is null");
    // The silent form returns null for the same template that made Create throw.
    EXPECT_EQ(ChipsMap::CreateSilent(ViewTemplate("v/unregistered"), {1, 2, 0}, nullptr), nullptr);

    auto* parent = E().CreateObject("board");
    // Moves the parent off the origin, so world and local coordinates differ. The placed view must
    // read 3, -2 in world space, which is -7, -2 relative to this parent.
    parent->LocalPosition = {10, 0, 0};
    eng::GameObject* view = ChipsMap::Create("cans", parent);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Parent(), parent);
    eng::GameObject* placed = ChipsMap::CreateSilent(ViewTemplate("v/cans"), {3, -2, 0}, parent);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Position(), eng::Vec3(3, -2, 0));
}

TEST_F(LookupMapsTest, PlainViewsComeFromThePoolAndAreNeverReused) {
    // The counters show how many objects were really built from each template.
    int made = 0, madeOther = 0;
    RegisterProbe("v/chip", &made);
    RegisterProbe("v/cans", &madeOther);
    auto* container = E().CreateObject("chips");
    auto* map = Holder()->AddComponent<ChipsMap>();
    map->Chip = ViewTemplate("v/chip");
    map->cans = ViewTemplate("v/cans");
    map->Init(container);

    eng::GameObject* a = ChipsMap::Create(ChipsMap::PlainView());
    EXPECT_EQ(a->Parent(), container);  // the pool's parent when none is given
    eng::ObjRef aRef = a->Ref();
    // The template is passed along with the object, as it was to Create. Even a plain view is
    // truly destroyed, not put aside.
    ChipsMap::Destroy(a, ChipsMap::PlainView());
    EXPECT_FALSE(aRef.Alive());
    eng::GameObject* b = ChipsMap::Create(ChipsMap::PlainView(), E().Root());
    // Two builds for two requests: the second view is new although the first had been handed back.
    EXPECT_EQ(made, 2);
    EXPECT_EQ(b->Parent(), E().Root());

    eng::GameObject* c = ChipsMap::Create(ViewTemplate("v/cans"), container);
    EXPECT_EQ(madeOther, 1);
    eng::ObjRef cRef = c->Ref();
    ChipsMap::Destroy(c, ViewTemplate("v/cans"));
    EXPECT_FALSE(cRef.Alive());
}

TEST_F(LookupMapsTest, FxMapBox2FallsBackToBox) {
    RegisterProbe("fx/box");
    RegisterProbe("fx/box2");
    auto* fallback = Holder()->AddComponent<FxMap>();
    fallback->box = ViewTemplate("fx/box");
    fallback->Init();
    EXPECT_EQ(FxMap::Get("box2"), ViewTemplate("fx/box"));
    // The created object carries the template's path as its name, which shows that box stood in
    // for box2.
    EXPECT_EQ(FxMap::Create("box2", nullptr)->Name, "fx/box");

    auto* own = Holder()->AddComponent<FxMap>();
    own->box = ViewTemplate("fx/box");
    own->box2 = ViewTemplate("fx/box2");
    // Repeats all the fixed names without an error, so duplicates are refused within one Init, not
    // between two maps. From here on the static functions answer from this map.
    own->Init();
    EXPECT_EQ(FxMap::Get("box2"), ViewTemplate("fx/box2"));
    EXPECT_EQ(FxMap::Instance(), own);
}

TEST_F(LookupMapsTest, FxMapOrderListAndMisses) {
    RegisterProbe("fx/red");
    RegisterProbe("fx/trail");
    auto* map = Holder()->AddComponent<FxMap>();
    map->red = ViewTemplate("fx/red");
    map->FxMapList = {{"on_win_trail", ViewTemplate("fx/trail")}};
    map->Init();

    const auto& names = FxMap::FixedNames();
    ASSERT_EQ(names.size(), 38u);
    EXPECT_THAT(std::vector<std::string>(names.begin(), names.begin() + 8),
                ElementsAre("blue", "yellow", "green", "orange", "red", "violet", "box", "box2"));
    EXPECT_EQ(names.back(), "metal_box");
    // The 38 fixed names and the one list entry.
    EXPECT_EQ(FxMap::Map().size(), 39u);

    EXPECT_TRUE(FxMap::Get("nope").IsNull());
    // Whether a miss throws depends on the overload: without a position Create returns null, with
    // one it throws. CreateSilent returns null in both forms.
    EXPECT_EQ(FxMap::Create("nope", nullptr), nullptr);
    EXPECT_EQ(FxMap::Create("blue", nullptr), nullptr);  // known name without an effect
    EXPECT_EQ(FxMap::CreateSilent("nope", {0, 0, 0}, nullptr), nullptr);
    EXPECT_EQ(FxMap::CreateSilent(map->rocket, {0, 0, 0}, nullptr), nullptr);
    ExpectError([] { FxMap::Create("nope", {0, 0, 0}, nullptr); }, "FxMap : prefab nope is null");
    ExpectError([] { FxMap::Create("blue", {0, 0, 0}, nullptr); }, "FxMap : prefab blue is null");
    // Given a template instead of a name, the error has no name to report.
    ExpectError([&] { FxMap::Create(map->rocket, {0, 0, 0}, nullptr); }, "FxMap : prefab is null");

    auto* parent = E().CreateObject("fx");
    parent->LocalPosition = {2, 2, 0};
    eng::GameObject* trail = FxMap::Create("on_win_trail", {5, -1, 0}, parent);
    EXPECT_EQ(trail->Parent(), parent);
    // The position is in world space: under a parent at 2, 2 the local offset would be 3, -3.
    EXPECT_EQ(trail->Position(), eng::Vec3(5, -1, 0));

    auto* dup = Holder()->AddComponent<FxMap>();
    // "jelly" is one of the fixed names, so it cannot be listed again.
    dup->FxMapList = {{"jelly", ViewTemplate("fx/red")}};
    ExpectError([&] { dup->Init(); }, "An item with the same key has already been added. Key: jelly");
}

TEST_F(LookupMapsTest, ImageColourAndEasingMisses) {
    eng::Sprite star;
    star.Name = "star";
    auto* images = Holder()->AddComponent<ImageMap>();
    // The map refers to the local sprite by address, and the lookup must return that same address.
    images->kv = {{"star", &star}};
    images->Init();
    EXPECT_EQ(ImageMap::GetImage("star"), &star);
    ExpectError([] { ImageMap::GetImage("moon"); }, "ImageMap : sprite name not found moon");

    auto* colors = Holder()->AddComponent<ColorsMap>();
    colors->Kv = {{"red", {1, 0, 0, 1}}};
    colors->Init();
    EXPECT_EQ(ColorsMap::RGB_From("red"), eng::Color(1, 0, 0, 1));
    // An unknown colour is fully transparent black, with no error.
    EXPECT_EQ(ColorsMap::RGB_From("mauve"), eng::Color(0, 0, 0, 0));

    auto* easings = Holder()->AddComponent<EasingsMap>();
    // The first curve is X and the second Y. Y climbs from 0 to 2, so halfway it gives 1, where X
    // would give 0.5.
    Easing arc{"arc", eng::AnimationCurve::Linear(0, 0, 1, 1), eng::AnimationCurve::Linear(0, 0, 1, 2), 0.7f};
    easings->Kv = {arc};
    easings->Init();
    ASSERT_NE(EasingsMap::Get("arc"), nullptr);
    EXPECT_FLOAT_EQ(EasingsMap::Get("arc")->Y.Evaluate(0.5f), 1.0f);
    // A missing easing is null, so callers have to check before using it.
    EXPECT_EQ(EasingsMap::Get("loop"), nullptr);
}

TEST_F(LookupMapsTest, EasingCloneCopiesAllAndSetFromKeepsTheName) {
    Easing a{"a", eng::AnimationCurve::Linear(0, 0, 1, 1), eng::AnimationCurve::Linear(0, 0, 1, 3), 0.5f};
    Easing b{"b", eng::AnimationCurve::Linear(0, 1, 1, 0), eng::AnimationCurve::Linear(0, 0, 1, 1), 2};
    Easing c = a.Clone();
    EXPECT_EQ(c.Name, "a");
    EXPECT_FLOAT_EQ(c.Y.Evaluate(1), 3);
    c.SetFrom(b);
    EXPECT_EQ(c.Name, "a");
    EXPECT_FLOAT_EQ(c.Duration, 2);
    // X at 0 was 0 in the clone and is now 1, taken from b along with the duration; only the name
    // stayed.
    EXPECT_FLOAT_EQ(c.X.Evaluate(0), 1);
    // The clone's Y now ends at 1, while the source still ends at 3.
    EXPECT_FLOAT_EQ(a.Y.Evaluate(1), 3);  // the clone was a copy
}

TEST_F(LookupMapsTest, PrefabsIconsBordersAndPaths) {
    RegisterProbe("icons/levelUp");
    RegisterProbe("Prefabs/Borders/border1_1");
    auto* prefabs = Holder()->AddComponent<Prefabs>();
    // "challenge" is listed with an empty template and must fail exactly like a name that is not
    // listed.
    prefabs->UiEventIconList = {{"levelUp", ViewTemplate("icons/levelUp")}, {"challenge", ViewTemplate()}};
    prefabs->Init();

    auto* panel = E().CreateObject("panel");
    EXPECT_EQ(Prefabs::UiEventIcon("levelUp", panel)->Parent(), panel);
    ExpectError([&] { Prefabs::UiEventIcon("firstOffer", panel); }, "EventIcon [firstOffer] is not found");
    ExpectError([&] { Prefabs::UiEventIcon("challenge", panel); }, "EventIcon [challenge] is not found");
    // The border name is appended to a fixed path prefix, so "1_1" becomes
    // Prefabs/Borders/border1_1.
    EXPECT_EQ(Prefabs::Border("1_1", panel)->Name, "Prefabs/Borders/border1_1");
    ExpectError([&] { Prefabs::Border("9_9", panel); }, "GameBasePrefab obj == null");
    ExpectError([&] { PrefabsBase::Instantiate("Prefabs/Nothing", nullptr); }, "GameBasePrefab obj == null");
    // Hint was left unset; Create answers that with null, where Instantiate throws for a path it
    // cannot build.
    EXPECT_EQ(Prefabs::Create(prefabs->Hint, panel), nullptr);
}

TEST_F(LookupMapsTest, ReskinTakesTheFirstSkinOfThatExactName) {
    eng::Sprite redSprite, blueSprite, otherRed;
    redSprite.Name = "red";
    blueSprite.Name = "blue";
    otherRed.Name = "red2";
    auto* obj = E().CreateObject("fx");
    auto* r = obj->AddComponent<eng::SpriteRenderer>();
    r->SetSprite(&blueSprite);
    auto* reskin = obj->AddComponent<Reskiner>();
    // The first entry differs only in case and the last repeats the name. Both carry the wrong
    // sprite, so a loose match or a last-wins search would show red2.
    reskin->Skins = {{"Red", {{r, &otherRed}}}, {"red", {{r, &redSprite}}}, {"red", {{r, &otherRed}}}};

    // No skin has this name, so the sprite stays as it was.
    reskin->Reskin("green");
    EXPECT_EQ(r->SpriteRef, &blueSprite);
    reskin->Reskin("red");
    EXPECT_EQ(r->SpriteRef, &redSprite);
    // The stored name must follow the new sprite's own name.
    EXPECT_EQ(r->SpriteName, "red");
}

}  // namespace
