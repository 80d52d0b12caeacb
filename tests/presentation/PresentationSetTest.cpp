/*
 * Builds effects, pieces, borders and sounds from the installed presentation set in a headless
 * engine and inspects the objects that come out. The fixture installs the set and fills its maps;
 * the tests then go through static lookups such as FxMap::Create or through the set's own
 * pointers, which lead to the same maps. Effects are objects that live over frames, so the tests
 * step the engine and watch them through references that notice destruction. Names are compared
 * across tables as well, so that a sprite shown by a template but absent from the art list fails
 * here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PresentationFixture.h"
#include "engine/Components.h"
#include "engine/SortingLayers.h"
#include "presentation/FxMono.h"
#include "presentation/PieceView.h"
#include "presentation/PresentationSet.h"
#include "presentation/TemplateBuilders.h"

using namespace m2;
using presentation_test::PresentationFixture;

namespace {

// The base fixture has already restarted the engine when this constructor runs, so the set is
// installed into the engine the tests use. A test that restarts again has to install again,
// because the pointers in `set` and `board` belong to the engine they came from.
class PresentationSetTest : public PresentationFixture {
protected:
    PresentationSetTest() {
        set = PresentationSet::Install(E());
        board = E().CreateObject("board");
        set.PrefabsMap->Init();
        set.Fx->Init();
        set.Images->Init();
        // The board given here also becomes the parent of pieces created with a null parent, which
        // the piece view test relies on.
        set.Chips->Init(board);
        set.Easings->Init();
        set.Colors->Init();
        set.Sound->Init(true, true);
        set.Channels->Init();
    }

    // Every sprite name the renderers below `root` show.
    static void CollectSprites(const eng::GameObject* root, std::set<std::string>& out) {
        std::vector<eng::SpriteRenderer*> renderers;
        root->GetComponentsInChildren<eng::SpriteRenderer>(renderers, true);
        // Many renderers may share a name and the set keeps it once. An empty name is left out
        // because there is nothing to look up for it.
        for (auto* r : renderers)
            if (!r->SpriteName.empty()) out.insert(r->SpriteName);
    }

    // Joins three sources: the effects by name, the effects held in fields of FxMap, and six
    // prefabs. Entries are not made unique, so an effect reachable by two names is built twice,
    // which does the tests no harm.
    std::vector<std::pair<std::string, ViewTemplate>> EveryEffect() const {
        std::vector<std::pair<std::string, ViewTemplate>> all(FxMap::Map().begin(), FxMap::Map().end());
        // A slot is a pointer to a member, so `set.Fx->*slot` reads that field from the installed
        // map; the name serves for failure messages.
        for (const auto& [name, slot] : FxMap::FieldSlots()) all.emplace_back(name, set.Fx->*slot);
        all.emplace_back("ComboBombBomb", set.PrefabsMap->ComboBombBomb);
        all.emplace_back("ComboRocketBomb", set.PrefabsMap->ComboRocketBomb);
        all.emplace_back("ComboDiscoDisco", set.PrefabsMap->ComboDiscoDisco);
        all.emplace_back("ComboDiscoBomb", set.PrefabsMap->ComboDiscoBomb);
        all.emplace_back("ComboDiscoRocket", set.PrefabsMap->ComboDiscoRocket);
        all.emplace_back("DiscoRay", set.PrefabsMap->DiscoRay);
        return all;
    }

    PresentationSet set;
    eng::GameObject* board = nullptr;
};

TEST_F(PresentationSetTest, EveryEffectNameAndFieldBuildsAnEffectThatEndsItself) {
    EXPECT_EQ(FxMap::Get("box2"), FxMap::Get("box"));
    for (const char* extra : {"on_win_trail_start", "on_win_trail", "on_win_trail_end"})
        EXPECT_FALSE(FxMap::Get(extra).IsNull()) << extra;

    // References are kept instead of pointers because the objects destroy themselves while the
    // test waits, and a pointer could not be asked afterwards.
    std::vector<eng::ObjRef> alive;
    for (const auto& [name, fx] : EveryEffect()) {
        ASSERT_FALSE(fx.IsNull()) << name;
        eng::GameObject* obj = FxMap::Create(fx, {2, -3, 0}, board);
        ASSERT_NE(obj, nullptr) << name;
        auto* mono = obj->GetComponent<FxMono>();
        ASSERT_NE(mono, nullptr) << name;
        // No frame has been stepped since Create, so the effect must have been started by Create
        // itself and not by its first tick.
        EXPECT_TRUE(mono->Started()) << name;
        EXPECT_EQ(obj->Position(), eng::Vec3(2, -3, 0)) << name;
        alive.push_back(obj->Ref());
    }
    // The effects were all made without a step between them and run side by side, so the limit
    // covers the longest life, not the sum.
    RunUntil([&] { return std::none_of(alive.begin(), alive.end(), [](const eng::ObjRef& r) { return r.Alive(); }); },
             5, "every effect to end by itself");
}

TEST_F(PresentationSetTest, TheSpriteListCoversEverySpriteTheTemplatesShow) {
    // The comparison goes one way: whatever is shown must be listed, while a listed name that
    // nothing here shows is no failure.
    std::set<std::string> shown;
    for (const auto& [name, fx] : EveryEffect()) CollectSprites(FxMap::Create(fx, {0, 0, 0}, board), shown);
    for (const auto& [name, view] : ChipsMap::Map()) CollectSprites(ChipsMap::Create(view, board), shown);
    CollectSprites(ChipsMap::Create(ChipsMap::BlockView(), board), shown);
    for (const char* border : {"0", "5", "1_1", "2_3", "3_4", "4_4"}) CollectSprites(Prefabs::Border(border, board), shown);
    for (const auto& [id, icon] : Prefabs::UiEventIconMap()) CollectSprites(Prefabs::UiEventIcon(id, board), shown);

    // The result is held in a local so that begin and end come from the same container.
    auto listed = PresentationSet::SpriteNames();
    std::set<std::string> list(listed.begin(), listed.end());
    for (const auto& s : shown) EXPECT_TRUE(list.count(s)) << s << " is shown but not listed for the art";
    for (const char* s : {"fx_bomb", "fx_rocket", "fx_discoRay", "fx_spark", "fx_star", "fx_trail", "fx_shard_red",
                          "border_0", "border_4_4", "cans", "big_pinyata", "block_counter", "event_levelUp", "icon_coins"})
        EXPECT_TRUE(list.count(s)) << s;
    // Each effect shows its own sprite.
    for (const auto& [name, fx] : FxMap::Map()) {
        // An entry called x needs "fx_x" in the list. box2 is exempt because it shares the
        // template of box and so has no sprite of its own name.
        if (name == "box2") continue;
        EXPECT_TRUE(list.count("fx_" + name)) << name;
    }
}

TEST_F(PresentationSetTest, PieceViewsCarryTheirItemsByIndex) {
    // The expected view of one piece: how many items it can drop, and its width and height in
    // cells.
    struct Case {
        const char* name;
        size_t items;
        int w, h;
    };
    for (const Case& c : {Case{"cans", 3, 1, 1}, Case{"bottles", 3, 1, 1}, Case{"basket2", 2, 1, 1}, Case{"basket3", 3, 1, 1},
                          Case{"basket5", 5, 1, 1}, Case{"pearl", 1, 1, 1}, Case{"watermelon", 0, 2, 2},
                          Case{"duck", 0, 1, 1}, Case{"lamp", 0, 1, 1}, Case{"big_pinyata", 4, 2, 2}}) {
        eng::GameObject* obj = ChipsMap::Create(c.name, board);
        auto* view = obj->GetComponent<PieceView>();
        ASSERT_NE(view, nullptr) << c.name;
        // The size is asserted, not just expected, because the loop below indexes DropItems up to
        // c.items.
        ASSERT_EQ(view->DropItems.size(), c.items) << c.name;
        for (size_t i = 0; i < c.items; ++i) {
            // The child named "0" must own DropItems[0], "1" DropItems[1] and so on, so finding an
            // item by name or by index gives the same object.
            EXPECT_EQ(obj->Find(std::to_string(i)), view->DropItems[i]->Owner()) << c.name << " " << i;
        }
        EXPECT_EQ(view->Width, c.w);
        EXPECT_EQ(view->Height, c.h);
        ASSERT_TRUE(view->Renderer) << c.name;
        EXPECT_FALSE(view->Renderer->SpriteName.empty()) << c.name;
        EXPECT_TRUE(view->Animator) << c.name;
        // A multi-cell body sits in the middle of the cells it covers, right and down of the anchor.
        if (c.w == 2) {
            // With cells one unit apart, two columns have their centres at 0 and 1, which average
            // 0.5; the rows lie at 0 and -1, which average -0.5.
            EXPECT_EQ(view->Renderer->Owner()->LocalPosition, eng::Vec3(0.5f, -0.5f, 0)) << c.name;
        }
    }
    // Items that fly away are destroyed on landing; their handles go null, the rest stay.
    auto* cans = ChipsMap::Create("cans", board)->GetComponent<PieceView>();
    cans->DropItems[1]->Owner()->Destroy();
    // No step lies between Destroy and this check, so the handle has to turn null at once.
    EXPECT_FALSE(cans->DropItems[1]);
    // Three items less the destroyed one leave two, and the body's own renderer makes three.
    EXPECT_EQ(cans->AllRenderers().size(), 3u);

    eng::GameObject* plain = ChipsMap::Create(ChipsMap::PlainView(), nullptr);
    EXPECT_EQ(plain->Parent(), board);
    EXPECT_TRUE(plain->GetComponent<eng::SpriteRenderer>()->SpriteName.empty());  // the game sets it
    EXPECT_NE(plain->GetComponent<eng::Animator>(), nullptr);

    eng::GameObject* block = ChipsMap::Create(ChipsMap::BlockView(), board);
    EXPECT_NE(block->Find("LinkedChips"), nullptr);
    EXPECT_NE(block->GetComponentInChildren<eng::Text>(), nullptr);
}

TEST_F(PresentationSetTest, BordersSitOnTheBackgroundLayer) {
    // The two single-number pieces and all sixteen pairs of the numbers 1 to 4.
    for (const char* name : {"0", "5", "1_1", "1_2", "1_3", "1_4", "2_1", "2_2", "2_3", "2_4", "3_1", "3_2", "3_3", "3_4",
                             "4_1", "4_2", "4_3", "4_4"}) {
        eng::GameObject* piece = Prefabs::Border(name, board);
        auto* r = piece->GetComponent<eng::SpriteRenderer>();
        ASSERT_NE(r, nullptr) << name;
        EXPECT_EQ(r->SpriteName, std::string("border_") + name);
        EXPECT_EQ(r->SortingLayerId, eng::SortingLayers::IdOf("bg"));
    }
}

TEST_F(PresentationSetTest, CombinationIntroductionsAreSkeletalWithColourSkinsAndACue) {
    eng::GameObject* fx = Prefabs::Create(set.PrefabsMap->ComboDiscoBomb, board);
    auto* skel = fx->GetComponent<eng::SkeletonAnimation>();
    ASSERT_NE(skel, nullptr);
    for (const char* skin : {"red", "green", "blue", "yellow", "orange", "violet", "double"}) EXPECT_TRUE(skel->SetSkin(skin));
    EXPECT_TRUE(skel->IsPlaying());

    // The way the bomb combinations drive it: their own callbacks, destroying on completion.
    std::vector<std::string> events;
    // Taken while the object is alive: the completion callback destroys it, after which fx must
    // not be touched and the reference alone can tell that it is gone.
    eng::ObjRef ref = fx->Ref();
    skel->CbEvent = [&](const std::string& e) { events.push_back(e); };
    skel->CbComplete = [&, fx](const std::string&) {
        events.push_back("complete");
        fx->Destroy();
    };
    RunUntil([&] { return !ref.Alive(); }, 3, "the introduction to complete");
    // The whole list is compared, so a second cue, or a cue after the completion, fails too.
    EXPECT_EQ(events, (std::vector<std::string>{"cue", "complete"}));

    // The single-piece booster ends by itself at its completion, after its strike.
    eng::GameObject* hammer = FxMap::Create(set.Fx->booster1, {1, 1, 0}, board);
    auto* mono = hammer->GetComponent<FxMono>();
    eng::ObjRef hammerRef = hammer->Ref();
    // The effect must outlive this half second and end within the next second, which holds its
    // life between 0.5 and 1.5 s.
    Runner().RunFor(0.5);
    EXPECT_FALSE(mono->WaitForDismissEvent);
    EXPECT_TRUE(hammerRef.Alive());
    RunUntil([&] { return !hammerRef.Alive(); }, 1, "the booster effect to end");
}

TEST_F(PresentationSetTest, BurstsPlayWhereTheEffectWasPlaced) {
    eng::GameObject* fx = FxMap::Create(set.Fx->ChipExplosion, {3, -2, 0}, board);
    auto* burst = fx->GetComponentInChildren<eng::ParticleBurst>();
    ASSERT_NE(burst, nullptr);
    eng::Sprite pieceSprite;
    burst->SpriteRef = &pieceSprite;  // the game shows the exploding piece's sprite
    // A burst throws nothing until the first step, which leaves its creator time to set the sprite
    // after Create returns.
    EXPECT_FALSE(burst->Alive());
    Step();
    ASSERT_TRUE(burst->Alive());
    // Particles thrown from the origin instead would be about 3.6 units away, the length of (3,
    // -2), far outside the 0.5 allowed.
    EXPECT_LT(eng::Distance(burst->Particles()[0].position, {3, -2, 0}), 0.5f);
    EXPECT_EQ(burst->SpriteRef, &pieceSprite);
}

// A player who asked for less motion sees every effect calmer: no part spins or swells past half
// again its size, a third of the particles fly, slower; the effect lives and ends as long.
TEST_F(PresentationSetTest, LessMotionCalmsEveryEffectAndKeepsItsLife) {
    // Pairs a list of effect records with the function that turns a record's name into its
    // template's name, so one loop can serve both lists.
    struct Table {
        const std::vector<templates::FxDef>& Defs;
        std::string (*Name)(const std::string&);
    };
    // These count the records that really spin, swell or burst. Without them the test would pass
    // on tables where there is nothing to calm.
    int spinning = 0, swelling = 0, bursting = 0;
    for (const Table& table : {Table{templates::EffectDefs(), templates::FxName}, Table{templates::ComboDefs(), templates::PrefabName}})
        for (const templates::FxDef& def : table.Defs) {
            SCOPED_TRACE(def.Name);
            // ReduceMotion is set just for the building and put back before any frame runs, so the
            // calm effect has to stay calm by what it took over when it was made.
            auto build = [&](bool calm) {
                E().ReduceMotion = calm;
                eng::GameObject* fx = E().Templates().Instantiate(table.Name(def.Name), board);
                E().ReduceMotion = false;
                return fx;
            };
            eng::GameObject* full = build(false);
            eng::GameObject* calm = build(true);
            ASSERT_NE(full, nullptr);
            ASSERT_NE(calm, nullptr);
            EXPECT_EQ(calm->GetComponent<FxMono>()->DestroyDelay, full->GetComponent<FxMono>()->DestroyDelay);
            EXPECT_EQ(calm->GetComponent<FxMono>()->DismissDelay, full->GetComponent<FxMono>()->DismissDelay);

            std::vector<eng::ParticleBurst*> fullBursts, calmBursts;
            full->GetComponentsInChildren<eng::ParticleBurst>(fullBursts, true);
            calm->GetComponentsInChildren<eng::ParticleBurst>(calmBursts, true);
            ASSERT_EQ(fullBursts.size(), def.Bursts.size());
            ASSERT_EQ(calmBursts.size(), def.Bursts.size());
            for (size_t i = 0; i < def.Bursts.size(); ++i) {
                EXPECT_EQ(fullBursts[i]->Count, def.Bursts[i].Count);
                // Integer division with a floor of one: 10 particles become 3, and 2 would become
                // 0 but stay at 1.
                EXPECT_EQ(calmBursts[i]->Count, std::max(1, def.Bursts[i].Count / 3));
                EXPECT_FLOAT_EQ(calmBursts[i]->Speed, def.Bursts[i].Speed * 0.6f);
                ++bursting;
            }

            // The parts come first among the effect's children, in the record's order.
            const auto parts = calm->Children();
            // The effect may have further children after its parts, so the count is a lower bound;
            // it keeps parts[i] below within range.
            ASSERT_GE(parts.size(), def.Parts.size());
            for (const templates::FxPart& p : def.Parts) {
                spinning += p.Spin != 0;
                // Counts parts that grow past both their starting size and 1.5. From 1 to 2
                // counts; a part that starts at 2 and stays at 2 does not.
                swelling += p.To > std::max(p.From, 1.5f);
            }
            const eng::ObjRef fullRef = full->Ref(), calmRef = calm->Ref();
            std::vector<eng::ObjRef> views;
            for (size_t i = 0; i < def.Parts.size(); ++i) views.push_back(parts[i]->Ref());
            for (int frame = 0; frame < 30; ++frame) {
                Step();
                for (size_t i = 0; i < def.Parts.size(); ++i) {
                    // A part may be gone before the 30 frames are over, and then there is nothing
                    // left to measure.
                    if (!views[i].Alive()) continue;
                    const templates::FxPart& p = def.Parts[i];
                    const eng::GameObject* o = views[i].Get();
                    EXPECT_FLOAT_EQ(o->LocalRotation, p.Rotation) << p.Sprite << " frame " << frame;
                    // A calm part may reach 1.5 or its own starting size, whichever is larger:
                    // From 0.5, To 3 and Stretch 1 give a limit of 1.5. The small addend allows
                    // for float rounding.
                    EXPECT_LE(o->LocalScale.x, p.Stretch.x * std::max(p.From, 1.5f) + 1e-4f) << p.Sprite << " frame " << frame;
                }
            }
            // Each pair is cleared away before the next record is built; one that has already
            // ended is skipped.
            for (const eng::ObjRef& fx : {fullRef, calmRef})
                if (fx.Alive()) fx.Get()->Destroy();
        }
    EXPECT_GT(spinning, 0) << "some effect spins when motion is not reduced";
    EXPECT_GT(swelling, 0) << "some effect swells into a flash when motion is not reduced";
    EXPECT_GT(bursting, 0);
}

// The ten effects are made before a single step, so their sounds fall together and the channel's
// gap lets one through. The clip is one of several, hence the count by prefix.
TEST_F(PresentationSetTest, ManyPiecesPoppingAtOnceMakeOneSound) {
    for (int i = 0; i < 10; ++i) FxMap::Create("red", {static_cast<float>(i), 0, 0}, board);
    Step();
    size_t pops = 0;
    for (const auto& p : Audio().History)
        if (p.clip.rfind("fx_pop_", 0) == 0) ++pops;
    EXPECT_EQ(pops, 1u);
    EXPECT_THAT(PresentationSet::ChannelClips(), ::testing::ElementsAre("fx_collect", "fx_pop_1", "fx_pop_2", "fx_pop_3"));
}

TEST_F(PresentationSetTest, SpritesResolveOnceImagesAreLoaded) {
    for (const auto& name : PresentationSet::SpriteNames()) WritePng("Art/chips/" + name);
    // Gives every image folder of this mode a file, so that none of them is missing when the
    // images are loaded.
    for (const auto& folder : Images::Folders(UiMode::Tests)) WritePng(folder + "/filler");
    // The files were written after the engine had started, so a new one is needed to find them,
    // and the set is installed into it afresh.
    Restart();
    set = PresentationSet::Install(E());
    set.Fx->Init();
    Images::Init(E().Res());
    // The parent is null because `board` was made in the engine before the restart.
    eng::GameObject* bomb = FxMap::Create(set.Fx->bomb, {0, 0, 0}, nullptr);
    std::vector<eng::SpriteRenderer*> renderers;
    bomb->GetComponentsInChildren<eng::SpriteRenderer>(renderers, true);
    // With no renderers the loop below would check nothing and still pass.
    ASSERT_FALSE(renderers.empty());
    for (auto* r : renderers) EXPECT_EQ(r->SpriteRef, Images::Get(r->SpriteName));
}

TEST_F(PresentationSetTest, DesignerListsFillTheOtherMaps) {
    const Easing* arc = EasingsMap::Get("fly_arc");
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(arc->X.Evaluate(0), 0, 1e-5);
    EXPECT_NEAR(arc->X.Evaluate(1), 1, 1e-5);
    EXPECT_NEAR(arc->Y.Evaluate(1), 1, 1e-5);
    EXPECT_GT(arc->Duration, 0);
    for (const char* colour : {"red", "green", "blue", "yellow", "orange", "violet"})
        EXPECT_EQ(ColorsMap::RGB_From(colour).a, 1) << colour;
    EXPECT_FLOAT_EQ(set.Sound->MusicVolume, 0.6f);
    // Compares the counts, so a fixed name without a view in the map, or a view beyond the fixed
    // names, shows up as a difference.
    EXPECT_EQ(ChipsMap::Map().size(), ChipsMap::FixedNames().size());
}

}  // namespace
