/*
 * Drives a running engine through its public calls and checks what scene objects, pooled
 * templates, input, animation, random numbers and the clock do. The tests share the pattern of
 * building a small scene through E(), acting on it, advancing time and comparing the result. Input
 * needs that middle step: Runner().Tap queues a press and a release, and listeners hear them when
 * Step runs a frame, so expectations on clicks come after Step. Several tests record events in a
 * local vector or map that callbacks hold by reference, and they compare the whole record, so an
 * extra, missing or misordered event fails too.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Components.h"

using namespace eng;

namespace {

// Adds nothing to the fixture; it gives these tests their suite name. GoogleTest builds a new
// fixture object for each test.
class SceneTest : public testsupport::EngineFixture {};

TEST_F(SceneTest, ReparentKeepsOrResetsTheWorldTransform) {
    auto* a = E().CreateObject("a");
    a->LocalPosition = {5, 5, 0};
    a->LocalScale = {2, 2, 1};
    a->LocalRotation = 90;
    auto* b = E().CreateObject("b");
    b->LocalPosition = {1, 2, 0};

    // With true the world transform is kept, so the local one has to change: under a, turned by 90
    // and scaled by 2, b needs local position (-1.5, 2), rotation -90 and scale 0.5 to stay at (1,
    // 2) unturned and at scale 1.
    b->SetParent(a, true);
    Vec3 p = b->Position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(b->LossyScale().x, 1, 1e-5);
    EXPECT_NEAR(b->Rotation(), 0, 1e-4);

    auto* c = E().CreateObject("c");
    c->LocalPosition = {1, 0, 0};
    c->SetParent(a, false);  // local stays (1, 0): world is a's origin plus 2 units rotated 90 degrees
    EXPECT_NEAR(c->Position().x, 5, 1e-4);
    EXPECT_NEAR(c->Position().y, 7, 1e-4);
}

// Points go up and down a chain of parents exactly as one object's step after another's gives
// them, whatever mix of plain, moved, turned and scaled objects (a scale of 0 or below, a deep
// chain) the chain holds: bit for bit, not merely close.
TEST_F(SceneTest, PointsThroughAChainOfParentsAreBitForBitTheStepByStepOnes) {
    // One object's own steps, written out as the plain formulas.
    auto up = [](const GameObject& o, Vec3 local) { return o.LocalPosition + RotateZ(Mul(o.LocalScale, local), o.LocalRotation); };
    // Undoes up in reverse order: take off the position, turn back, then divide by the scale. An
    // axis with scale 0 has no inverse, so it yields 0 instead of a division by zero.
    auto down = [](const GameObject& o, Vec3 p) {
        const Vec3 r = RotateZ(p - o.LocalPosition, -o.LocalRotation);
        return Vec3{o.LocalScale.x != 0 ? r.x / o.LocalScale.x : 0, o.LocalScale.y != 0 ? r.y / o.LocalScale.y : 0,
                    o.LocalScale.z != 0 ? r.z / o.LocalScale.z : 0};
    };
    // Comparing the raw bits is stricter than comparing floats: 0 and -0 are equal as floats but
    // differ here, so even a lost sign of zero fails.
    auto bits = [](Vec3 v) { return std::array<uint32_t, 3>{std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y), std::bit_cast<uint32_t>(v.z)}; };
    struct Look {
        Vec3 Position;
        float Rotation;
        Vec3 Scale;
    };
    // Each row is position, rotation, scale. The rows mix the plain cases with a zero scale on x
    // or z, a negative scale and a rotation of -0, where a shortcut for "no rotation" or "no
    // scale" could give other bits than the full formula.
    const Look looks[] = {
        {{0.1f, -0.3f, 0}, 0, {1, 1, 1}},       {{3.7f, 1.25f, 0.5f}, 0, {1, 1, 1}}, {{-2, 0.7f, 0}, 33.3f, {1, 1, 1}},
        {{0.25f, 5, 0}, 0, {1.5f, 0.75f, 1}},   {{1, 1, 0}, -90, {2, 2, 1}},         {{0.5f, -0.5f, 0}, 0, {0, 1, 1}},
        {{-1, 2, 0}, 180, {-1, 1, 1}},          {{0.3f, 0.6f, 0}, 0, {1, 1, 0}},     {{7, -3, 1}, -0.0f, {1, 1, 1}},
    };
    for (int depth : {1, 2, 5, 31, 32, 33, 45}) {
        std::vector<GameObject*> chain;
        GameObject* parent = nullptr;
        for (int i = 0; i < depth; ++i) {
            GameObject* o = E().CreateObject("o" + std::to_string(i), parent);
            // There are nine looks, and 7 shares no factor with 9, so any nine objects in a row
            // take all nine; depth shifts the starting point. At depth 2 the chain takes looks 2
            // and 0, and from depth 31 on each look appears at least three times.
            const Look& look = looks[static_cast<size_t>(i * 7 + depth) % std::size(looks)];
            o->LocalPosition = look.Position;
            o->LocalRotation = look.Rotation;
            o->LocalScale = look.Scale;
            chain.push_back(o);
            parent = o;
        }
        const GameObject& leaf = *chain.back();
        for (const Vec3 point : {Vec3{0, 0, 0}, Vec3{0.37f, -1.9f, 0.5f}, Vec3{-12.5f, 3.125f, 0}}) {
            Vec3 world = point;
            // Going up starts with the leaf's own step and ends at the top of the chain, hence the
            // reverse walk. Going down, below, runs from the top to the leaf. Float rounding
            // depends on this order, so it has to match exactly.
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) world = up(**it, world);
            EXPECT_EQ(bits(leaf.TransformPoint(point)), bits(world)) << "depth " << depth;
            Vec3 local = point;
            for (const GameObject* o : chain) local = down(*o, local);
            EXPECT_EQ(bits(leaf.InverseTransformPoint(point)), bits(local)) << "depth " << depth;
            // ParentToLocal takes a point already in the parent's space, so it equals the leaf's
            // single step down, however long the chain is.
            EXPECT_EQ(bits(leaf.ParentToLocal(point)), bits(down(leaf, point))) << "depth " << depth;
        }
        // Destroying the top object takes the whole chain with it, so the next depth starts
        // without these objects.
        chain.front()->Destroy();
    }
}

// Find takes a name or a slash-separated path starting below the object it is called on, and
// returns null when a part is missing. FindDeep reaches PlayButton two levels down by its bare
// name. Path joins the names from Canvas down to the object itself.
TEST_F(SceneTest, FindByNameAndPath) {
    auto* canvas = E().CreateObject("Canvas");
    auto* map = E().CreateObject("UiMap", canvas);
    auto* btn = E().CreateObject("PlayButton", map);
    EXPECT_EQ(canvas->Find("UiMap"), map);
    EXPECT_EQ(canvas->Find("UiMap/PlayButton"), btn);
    EXPECT_EQ(canvas->Find("UiMap/Missing"), nullptr);
    EXPECT_EQ(canvas->FindDeep("PlayButton"), btn);
    EXPECT_EQ(btn->Path(), "Canvas/UiMap/PlayButton");
}

TEST_F(SceneTest, DestroyTakesChildrenFirstAndNullsHandles) {
    struct Probe : Component {
        // Has no initial value, so it must be set before the object is destroyed; the loop below
        // does that for all three probes.
        std::vector<std::string>* log;
        void OnDestroy() override { log->push_back(Owner()->Name); }
    };
    std::vector<std::string> log;
    auto* root = E().CreateObject("root");
    auto* kid = E().CreateObject("kid", root);
    auto* grandkid = E().CreateObject("grandkid", kid);
    for (auto* o : {root, kid, grandkid}) o->AddComponent<Probe>()->log = &log;
    Handle<Probe> h = kid->GetComponent<Probe>();
    ObjRef ref = grandkid->Ref();
    // Counted after the three objects exist and compared before any Step, so the drop by 3 has to
    // happen inside Destroy itself and not at the end of the frame.
    size_t before = E().Objects().LiveCount();
    root->Destroy();
    EXPECT_EQ(log, (std::vector<std::string>{"grandkid", "kid", "root"}));
    EXPECT_FALSE(h);
    EXPECT_FALSE(ref.Alive());
    EXPECT_EQ(E().Objects().LiveCount(), before - 3);
    Step();
    // A new object may reuse the slot; the old reference stays dead.
    auto* fresh = E().CreateObject("fresh");
    // Checked again after a frame and a new object, because that is when a reference that looked
    // at the slot alone would seem alive again.
    EXPECT_FALSE(ref.Alive());
    EXPECT_TRUE(fresh->Ref().Alive());
}

TEST_F(SceneTest, APooledViewComesBackAsTheTemplateMadeItUnderANewIdentity) {
    // A view of a sprite and an animator whose "hit" clip raises "done" after 0.1 s.
    auto build = [](Engine& e, GameObject* parent) {
        GameObject* o = e.CreateObject("view", parent);
        o->AddComponent<SpriteRenderer>()->SortingOrder = 7;
        o->AddComponent<Animator>()->AddClip("hit", {0.1f, {{0.1f, "done"}}});
        return o;
    };
    // Takes component 0 by an unchecked cast, so it relies on build adding the SpriteRenderer
    // first. It sets SortingOrder to 7 again, since that value comes from build and not from the
    // component's defaults.
    auto again = [](Engine&, GameObject* o) { static_cast<SpriteRenderer*>(o->Components()[0].get())->SortingOrder = 7; };
    // The renewers stand in the order in which build adds the components: sprite first, animator
    // second. The cast to Animator is unchecked, so changing the order in build means changing it
    // here as well.
    E().Templates().RegisterPooled("view", build, again, {&Component::Renew<SpriteRenderer>, [](Component& c) {
                                                              static_cast<Animator&>(c).Restart();
                                                          }});
    // Registered without pooling, as the counterpart to "view": its Kept count is expected to stay
    // 0 after a destroy.
    E().Templates().Register("parent", [](Engine& e, GameObject* parent) {
        GameObject* o = e.CreateObject("parent", parent);
        e.CreateObject("child", o);
        return o;
    });

    // The first life. What follows changes nearly everything a later user could notice: transform,
    // active flag, name, sprite fields, a listener, a pending trigger, an extra component, a task
    // and a tween.
    GameObject* first = E().Templates().Instantiate("view", nullptr);
    const ObjRef firstRef = first->Ref();
    first->LocalPosition = {3, 4, 0};
    first->SetActive(false);
    first->Name = "renamed";
    auto* sprite = first->GetComponent<SpriteRenderer>();
    sprite->Tint = Color::Clear();
    sprite->SpriteName = "red";
    std::vector<std::string> heard;
    first->GetComponent<Animator>()->AddEventListener([&heard](const std::string& ev) { heard.push_back("first " + ev); });
    first->GetComponent<Animator>()->SetTrigger("hit");
    first->AddComponent<Text>();  // added after it was made: goes with this life
    bool taskEnded = false;
    // The flag is passed as a parameter, not captured: the coroutine frame keeps its parameters,
    // while captures would live in the lambda object, which is gone once this statement ends.
    E().Tasks().Start(first, [](bool& ended) -> Task {
        co_await Wait(1);
        ended = true;
    }(taskEnded));
    E().Tweens().LocalMove(first, {9, 9, 0}, 1);
    first->Destroy();
    EXPECT_EQ(E().Templates().Kept("view"), 0u) << "kept only once its frame is over";
    E().Step(1.0f / 60);
    ASSERT_EQ(E().Templates().Kept("view"), 1u);

    GameObject* second = E().Templates().Instantiate("view", nullptr);
    // The pointer is the same in both lives, so a raw pointer cannot tell them apart; the
    // reference can, as the next checks show.
    EXPECT_EQ(second, first) << "the same object again";
    EXPECT_EQ(E().Templates().Kept("view"), 0u);
    EXPECT_FALSE(firstRef.Alive()) << "refs to its last life stay dead";
    EXPECT_TRUE(second->Ref().Alive());
    EXPECT_EQ(second->Parent(), E().Root());
    EXPECT_EQ(second->Name, "view");
    EXPECT_TRUE(second->ActiveSelf());
    EXPECT_EQ(second->LocalPosition, (Vec3{0, 0, 0}));
    // Two components and not three: the Text added during the first life is gone.
    ASSERT_EQ(second->Components().size(), 2u);
    auto* again2 = second->GetComponent<SpriteRenderer>();
    EXPECT_EQ(again2->SortingOrder, 7);
    EXPECT_EQ(again2->SpriteName, "");
    EXPECT_EQ(again2->Tint, Color::White());
    auto* anim = second->GetComponent<Animator>();
    EXPECT_TRUE(anim->TriggerHistory().empty());
    anim->AddEventListener([&heard](const std::string& ev) { heard.push_back("second " + ev); });
    anim->SetTrigger("hit");  // the clip is kept; the animator ticks again in its new life
    // 90 frames of 1/60 s make 1.5 s, well past the 0.1 s clip, the task's 1 s wait and the 1 s
    // tween, so anything left over from the first life would have shown itself by now.
    for (int i = 0; i < 90; ++i) E().Step(1.0f / 60);
    // A single entry proves two things: the first life's listener was dropped, and its pending
    // "hit" did not fire in addition to the new one.
    EXPECT_EQ(heard, (std::vector<std::string>{"second done"}));
    EXPECT_FALSE(taskEnded) << "the last life's task stopped with it";
    EXPECT_EQ(second->LocalPosition, (Vec3{0, 0, 0})) << "the last life's tween died with it";

    // A view with children is made afresh every time.
    GameObject* parent = E().Templates().Instantiate("parent", nullptr);
    parent->Destroy();
    E().Step(1.0f / 60);
    EXPECT_EQ(E().Templates().Kept("parent"), 0u);
    EXPECT_NE(E().Templates().Instantiate("parent", nullptr)->Find("child"), nullptr);
}

TEST_F(SceneTest, ActiveInHierarchyFollowsParents) {
    auto* a = E().CreateObject("a");
    auto* b = E().CreateObject("b", a);
    EXPECT_TRUE(b->ActiveInHierarchy());
    // Hiding the parent leaves the child's own flag alone, so b still reports ActiveSelf while it
    // counts as inactive in the hierarchy.
    a->SetActive(false);
    EXPECT_FALSE(b->ActiveInHierarchy());
    EXPECT_TRUE(b->ActiveSelf());
}

// OrthographicSize is half the visible height: the top of the screen is at -4 + 8 = 4. Screen y
// counts down from the top, so 960 px cover 8 units, or 120 px per unit, and world y -6, 2 units
// below the centre, falls at 960 + 240 = 1200.
TEST_F(SceneTest, CameraMapsScreenAndWorldBothWays) {
    Camera& cam = E().MainCamera();
    cam.Position = {4, -4, -10};
    cam.OrthographicSize = 8;
    Vec3 centre = cam.ScreenToWorld({540, 960});
    EXPECT_FLOAT_EQ(centre.x, 4);
    EXPECT_FLOAT_EQ(centre.y, -4);
    Vec3 top = cam.ScreenToWorld({540, 0});
    EXPECT_FLOAT_EQ(top.y, 4);
    Vec2 back = cam.WorldToScreen({5.5f, -6, 0});
    Vec3 again = cam.ScreenToWorld(back);
    EXPECT_NEAR(again.x, 5.5f, 1e-4);
    EXPECT_NEAR(again.y, -6, 1e-4);
}

TEST_F(SceneTest, ClickOnAButtonReachesItsListenersNotTheWorld) {
    auto* canvasObj = E().CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    auto* crt = canvasObj->AddComponent<RectTransform>();
    // Anchors and pivot at the lower left with the full 1080 by 1920 size make the canvas cover
    // the screen, so the button's position can be worked out in screen pixels.
    crt->Set({0, 0}, {0, 0}, {0, 0}, {1080, 1920}, {0, 0});
    auto* btnObj = E().CreateObject("Play", canvasObj);
    auto* rt = btnObj->AddComponent<RectTransform>();
    rt->Set({0.5f, 0}, {0.5f, 0}, {0, 200}, {300, 120});  // centred, 200 px above the bottom
    auto* btn = btnObj->AddComponent<Button>();
    int clicks = 0, world = 0;
    btn->AddListener([&] { ++clicks; });
    // Counts presses alone, since a tap also sends a release and would otherwise count twice.
    E().Input().AddListener([&](const InputEvent& e) {
        if (e.Type == InputType::PointerDown) ++world;
    });
    // Layout measures up from the bottom while input measures down from the top, so 200 px above
    // the bottom is 1920 - 200 = 1720 here.
    Runner().Tap({540, 1920 - 200});
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world, 0);
    Runner().Tap({540, 500});  // misses the button
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world, 1);
    // Pressed on the button, released elsewhere: no click.
    E().Input().PointerDown({540, 1720});
    E().Input().PointerUp({100, 100});
    Step();
    EXPECT_EQ(clicks, 1);
}

// The listeners of an event are those there when it came: one a listener removes still hears
// it, one a listener adds hears the events after it, and the listeners' order stays.
TEST_F(SceneTest, ListenersChangedDuringAnEventChangeFromTheNextEvent) {
    std::vector<std::string> log;
    auto name = [](const InputEvent& e) { return e.Type == InputType::PointerDown ? "down" : "up"; };
    // Declared ahead of the first listener, which captures it by reference: the id to remove is
    // known only when the second listener is added, still before any event runs.
    int b = 0;
    bool changed = false;
    E().Input().AddListener([&](const InputEvent& e) {
        log.push_back(std::string("a ") + name(e));
        // Changes the listeners once, on the first press; without the flag the second tap would
        // add another "c" and spoil the second log.
        if (e.Type != InputType::PointerDown || changed) return;
        changed = true;
        E().Input().RemoveListener(b);
        E().Input().AddListener([&](const InputEvent& later) { log.push_back(std::string("c ") + name(later)); });
    });
    b = E().Input().AddListener([&](const InputEvent& e) { log.push_back(std::string("b ") + name(e)); });
    Runner().Tap({540, 500});
    Step();
    // "b" was removed while the press was being handed out and still hears it; "c" was added at
    // that moment and starts with the release.
    EXPECT_EQ(log, (std::vector<std::string>{"a down", "b down", "a up", "c up"}));
    log.clear();
    Runner().Tap({540, 500});
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a down", "c down", "a up", "c up"}));
}

// Where canvases overlap, the one a depth-first walk of the scene meets last is on top and takes
// the tap, whatever order the canvases were made in and however deep they sit; a canvas under a
// hidden object takes nothing.
TEST_F(SceneTest, TheTopmostOfOverlappingCanvasesTakesATap) {
    std::map<std::string, int> clicks;
    // Builds a full-screen canvas with a 400 by 400 button in its middle, so all the buttons lie
    // under the same tap point and the order of the canvases alone decides which one is hit.
    auto canvas = [&](const std::string& name, GameObject* parent) {
        auto* o = E().CreateObject(name, parent);
        o->AddComponent<Canvas>();
        o->AddComponent<RectTransform>()->Set({0, 0}, {0, 0}, {0, 0}, {1080, 1920}, {0, 0});
        auto* button = E().CreateObject(name + "Button", o);
        button->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
        // The name is copied into the listener because the parameter refers to a temporary string
        // that is gone by the time of the click.
        button->AddComponent<Button>()->AddListener([&clicks, name] { ++clicks[name]; });
        return o;
    };
    // Clears the counts first and returns a copy, so each comparison covers one tap, and a map
    // with one entry shows that no other button was clicked.
    auto tap = [&] {
        clicks.clear();
        Runner().Tap({540, 960});
        Step();
        return clicks;
    };
    using Clicks = std::map<std::string, int>;
    GameObject* holder = E().CreateObject("Holder");
    GameObject* a = canvas("A", nullptr);
    GameObject* b = canvas("B", nullptr);
    GameObject* deep = canvas("Deep", E().CreateObject("Inner", holder));  // made last, met first
    EXPECT_EQ(tap(), (Clicks{{"B", 1}}));
    // Moves B into A's place, giving Holder, B, A, so A is now met last.
    b->SetSiblingIndex(a->SiblingIndex());
    EXPECT_EQ(tap(), (Clicks{{"A", 1}}));
    holder->SetAsLastSibling();
    EXPECT_EQ(tap(), (Clicks{{"Deep", 1}}));
    // Hides Inner, not the canvas itself. Deep is still last in the order B, A, Holder but no
    // longer takes the tap, which falls to A.
    deep->Parent()->SetActive(false);
    EXPECT_EQ(tap(), (Clicks{{"A", 1}}));
    a->SetActive(false);
    EXPECT_EQ(tap(), (Clicks{{"B", 1}}));
}

// An event queued while the input phase runs (a listener's) comes in the next frame's phase,
// once, and the frames after go on taking events as before.
TEST_F(SceneTest, AnEventQueuedDuringTheInputPhaseComesTheNextFrame) {
    std::vector<std::string> log;
    bool queued = false;
    E().Input().AddListener([&](const InputEvent& e) {
        log.push_back(e.Type == InputType::Key ? "key" : e.Type == InputType::PointerDown ? "down" : "up");
        // The flag limits this to one key, so the second tap at the end of the test does not queue
        // another.
        if (e.Type == InputType::PointerDown && !queued) {
            queued = true;
            E().Input().Key(42);
        }
    });
    Runner().Tap({540, 500});
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
    // The pressed state follows the handling of the event, not its queuing: the key still waits as
    // the one pending event, reads as pressed in the next frame and no longer in the one after.
    EXPECT_FALSE(E().Input().KeyPressedThisFrame(42));
    EXPECT_EQ(E().Input().Pending(), 1u);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "key"}));
    EXPECT_TRUE(E().Input().KeyPressedThisFrame(42));
    Step();
    EXPECT_FALSE(E().Input().KeyPressedThisFrame(42));
    Runner().Tap({540, 500});
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up", "key", "down", "up"}));
    EXPECT_EQ(E().Input().Pending(), 0u);
}

TEST_F(SceneTest, TextColourTagsSplitIntoRuns) {
    auto* t = E().CreateObject("t")->AddComponent<Text>();
    t->Value = "Moves <color=#ff0000>5</color> left";
    auto runs = t->Runs();
    // The three runs are the text before the tag, the text inside it and the text after it; the
    // tags themselves belong to none of them.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].text, "5");
    EXPECT_EQ(runs[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(t->PlainText(), "Moves 5 left");
}

TEST_F(SceneTest, SkeletonEventsAndCompletionFollowTime) {
    auto data = std::make_shared<SkeletonData>();
    // The animation lasts 1 s with its cue at 0.4 s. The runs below stop at 0.3 s (nothing yet),
    // 0.5 s (the cue, once) and 1.1 s (completed), so each check falls clearly to one side of an
    // event.
    data->Animations["intro"] = {1.0f, {{0.4f, "cue"}}};
    data->Skins = {"red", "blue"};
    auto* s = E().CreateObject("fx")->AddComponent<SkeletonAnimation>();
    s->Data = data;
    std::vector<std::string> log;
    s->CbEvent = [&](const std::string& e) { log.push_back("event:" + e); };
    s->CbComplete = [&](const std::string& a) { log.push_back("done:" + a); };
    EXPECT_TRUE(s->SetSkin("blue"));
    ASSERT_TRUE(s->SetAnimation("intro", false));
    Runner().RunFor(0.3);
    EXPECT_TRUE(log.empty());
    Runner().RunFor(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"event:cue"}));
    Runner().RunFor(0.6);
    EXPECT_EQ(log.back(), "done:intro");
    EXPECT_FALSE(s->IsPlaying());
    // An unknown animation name is reported by the return value.
    EXPECT_FALSE(s->SetAnimation("missing", false));
}

TEST_F(SceneTest, RandomIsSeededAndInRange) {
    Random a(42), b(42);
    for (int i = 0; i < 1000; ++i) {
        float v = a.Value();
        EXPECT_EQ(v, b.Value());
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        int r = a.Range(3, 7);
        // The result is not needed, but the draw is: b has to make the same calls as a, or the two
        // sequences would drift apart and the next Value comparison would fail.
        b.Range(3, 7);
        EXPECT_GE(r, 3);
        EXPECT_LT(r, 7);
    }
    // The upper bound is excluded, so 5 to 5 is an empty range; it gives back the lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}

TEST_F(SceneTest, ClockIsFrozenMovedAndWrittenToTheSecond) {
    UtcClock& c = E().Clock();
    auto t0 = c.NowSeconds();
    c.Move(3600);
    // Exact equality works because the clock stands still between calls and moves just by what
    // Move is given, here an hour.
    EXPECT_EQ(c.NowSeconds(), t0 + 3600);
    UtcClock::TimePoint parsed;
    ASSERT_TRUE(UtcClock::ParseIso(UtcClock::ToIso(c.Now()), parsed));
    // The round trip through text is exact only while Now holds nothing finer than ToIso writes.
    EXPECT_EQ(parsed, c.Now());
    EXPECT_FALSE(UtcClock::ParseIso("yesterday", parsed));
}

}  // namespace
