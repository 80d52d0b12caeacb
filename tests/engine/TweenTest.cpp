#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Components.h"

using namespace eng;

namespace {

class TweenTest : public testsupport::EngineFixture {
protected:
    TweenManager& Tw() { return E().Tweens(); }
    GameObject* Obj() { return E().CreateObject("o"); }
};

TEST_F(TweenTest, EveryKindOfTweenEndsExactlyOnItsValue) {
    auto* o = Obj();
    auto* sprite = o->AddComponent<SpriteRenderer>();
    auto* text = E().CreateObject("t", o)->AddComponent<Text>();
    bool done = false;
    Tw().Move(o, {3, -2, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([&] { done = true; });
    Tw().Scale(o, 2.0f, 0.25f).SetEase(Ease::InOutQuad);
    Tw().LocalRotate(o, 90, 0.3f);
    Tw().Color(sprite, {1, 0, 0, 1}, 0.2f);
    Tw().Fade(text, 0.0f, 0.4f);
    float f = 0;
    Tw().Float(nullptr, 10, 20, 0.1f, [&](float v) { f = v; });
    Runner().RunFor(0.6);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(o->LocalPosition.x, 3);
    EXPECT_FLOAT_EQ(o->LocalPosition.y, -2);
    EXPECT_FLOAT_EQ(o->LocalScale.x, 2);
    EXPECT_FLOAT_EQ(o->LocalRotation, 90);
    EXPECT_EQ(sprite->Tint, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(text->Tint.a, 0);
    EXPECT_FLOAT_EQ(f, 20);
    EXPECT_FALSE(Tw().AnyFiniteRunning());
}

TEST_F(TweenTest, SeparateAxesMoveOnlyTheirAxis) {
    auto* parent = Obj();
    parent->LocalPosition = {10, 10, 0};
    auto* o = E().CreateObject("c", parent);
    o->LocalPosition = {1, 1, 0};
    Tw().MoveY(o, 0, 0.2f);       // world y
    Tw().LocalMoveX(o, 5, 0.2f);  // local x
    Runner().RunFor(0.3);
    EXPECT_FLOAT_EQ(o->Position().y, 0);
    EXPECT_FLOAT_EQ(o->LocalPosition.x, 5);
}

TEST_F(TweenTest, EasingsStartAtZeroAndEndAtOne) {
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto e = static_cast<Ease>(i);
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6) << EaseName(e);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6) << EaseName(e);
        Ease back;
        ASSERT_TRUE(EaseFromName(EaseName(e), back));
        EXPECT_EQ(back, e);
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
}

TEST_F(TweenTest, KeyframedCurveIsHermite) {
    AnimationCurve c({{0, 0, 0, 0}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.15625f);  // 3t^2 - 2t^3
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 1);
    auto* o = Obj();
    // A curve that goes up and comes back: the tween ends where the curve ends.
    AnimationCurve jump({{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, 0}});
    Tw().MoveY(o, 2, 1).SetEase(jump);
    Runner().RunFor(0.5);
    EXPECT_NEAR(o->LocalPosition.y, 2, 0.05);
    Runner().RunFor(0.6);
    EXPECT_FLOAT_EQ(o->LocalPosition.y, 0);
}

TEST_F(TweenTest, SequenceWithInsertIntervalAndCallbacks) {
    auto* o = Obj();
    std::vector<std::string> log;
    auto seq = Tw().Sequence(o);
    seq.Append(Tw().MoveX(o, 1, 0.2f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("moved"); }))
        .AppendInterval(0.1f)
        .AppendCallback([&] { log.push_back("cb@0.3"); })
        .Append(Tw().MoveX(o, 2, 0.2f).SetEase(Ease::Linear))
        .Insert(0, Tw().Scale(o, 3.0f, 0.5f).SetEase(Ease::Linear))
        .InsertCallback(0.1f, [&] { log.push_back("cb@0.1"); })
        .OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
    Runner().RunFor(0.25);
    EXPECT_FLOAT_EQ(o->LocalPosition.x, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"cb@0.1", "moved"}));
    Runner().RunFor(0.1);
    EXPECT_EQ(log.back(), "cb@0.3");
    EXPECT_LT(o->LocalPosition.x, 2);
    Runner().RunFor(0.2);
    EXPECT_FLOAT_EQ(o->LocalPosition.x, 2);
    EXPECT_FLOAT_EQ(o->LocalScale.x, 3);
    EXPECT_EQ(log.back(), "done");
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, DelayHoldsTheStartValueUntilTheTweenBegins) {
    auto* o = Obj();
    Tw().MoveX(o, 4, 0.2f).SetDelay(0.5f).SetEase(Ease::Linear);
    Runner().RunFor(0.3);
    o->LocalPosition.x = 2;  // moved before the tween starts: it starts from here
    Runner().RunFor(0.3);
    EXPECT_GT(o->LocalPosition.x, 2);
    EXPECT_LT(o->LocalPosition.x, 4);
    Runner().RunFor(0.2);
    EXPECT_FLOAT_EQ(o->LocalPosition.x, 4);
}

TEST_F(TweenTest, YoyoLoopsComeBackAndInfiniteLoopsNeverFinish) {
    auto* o = Obj();
    Tw().MoveX(o, 1, 0.5f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
    Runner().RunFor(0.5);
    EXPECT_NEAR(o->LocalPosition.x, 1, 1e-4);
    Runner().RunFor(0.25);
    EXPECT_NEAR(o->LocalPosition.x, 0.5, 0.02);
    Runner().RunFor(0.3);
    EXPECT_FLOAT_EQ(o->LocalPosition.x, 0);
    EXPECT_FALSE(Tw().AnyFiniteRunning());

    auto* spinner = Obj();
    auto loop = Tw().LocalRotate(spinner, 360, 1).SetLoops(-1, LoopType::Restart);
    Runner().RunFor(5);
    EXPECT_TRUE(loop.IsActive());
    EXPECT_FALSE(Tw().AnyFiniteRunning());  // infinite loops do not count as running
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletes) {
    auto* o = Obj();
    bool completed = false;
    auto t = Tw().MoveX(o, 10, 1).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
    Runner().RunFor(0.5);
    t.Kill();
    float x = o->LocalPosition.x;
    Runner().RunFor(1);
    EXPECT_FLOAT_EQ(o->LocalPosition.x, x);
    EXPECT_FALSE(completed);

    auto u = Tw().MoveX(o, 20, 1).OnComplete([&] { completed = true; });
    Runner().RunFor(0.1);
    u.Kill(true);
    EXPECT_FLOAT_EQ(o->LocalPosition.x, 20);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, KillAllOfAnObjectAndDeadTargets) {
    auto* a = Obj();
    auto* b = Obj();
    auto t1 = Tw().MoveX(a, 1, 1);
    auto t2 = Tw().Scale(a, 2.0f, 1);
    auto t3 = Tw().MoveX(b, 1, 1);
    EXPECT_EQ(Tw().KillAll(a), 2);
    EXPECT_FALSE(t1.IsActive());
    EXPECT_FALSE(t2.IsActive());
    EXPECT_TRUE(t3.IsActive());
    b->Destroy();
    Step();
    EXPECT_FALSE(t3.IsActive());  // a tween never touches a destroyed object
}

TEST_F(TweenTest, ACallbackMayKillAndCreateTweens) {
    auto* o = Obj();
    TweenRef other = Tw().MoveY(o, 5, 1);
    Tw().MoveX(o, 1, 0.1f).OnComplete([&] {
        other.Kill();
        Tw().Scale(o, 4.0f, 0.1f);
    });
    Runner().RunFor(0.5);
    EXPECT_FALSE(other.IsActive());
    EXPECT_FLOAT_EQ(o->LocalScale.x, 4);
}

// A world nobody sees: the looks end at once, what anybody waits for or follows plays in full.
TEST_F(TweenTest, InAnUnseenWorldOnlyTweensOfLooksThatNobodyListensToEndAtOnce) {
    EngineOptions options;
    options.Looks = false;
    options.StorageRoot = StoragePath() / "unseen";
    Engine unseen(std::move(options));
    HeadlessRunner runner(unseen);
    TweenManager& tw = unseen.Tweens();
    auto* o = unseen.CreateObject("o");
    auto* sprite = o->AddComponent<SpriteRenderer>();
    auto* text = unseen.CreateObject("t", o)->AddComponent<Text>();
    tw.Scale(o, 2.0f, 0.4f).SetDelay(0.3f);
    tw.LocalRotate(o, 90, 0.4f);
    tw.Color(sprite, {1, 0, 0, 1}, 0.4f);
    tw.Fade(text, 0.0f, 0.4f);
    auto* q = unseen.CreateObject("q");
    auto seq = tw.Sequence(q);
    seq.Append(tw.Scale(q, 2.0f, 0.2f)).AppendInterval(0.2f).Append(tw.Scale(q, 0.5f, 0.2f));
    runner.Frame();
    EXPECT_FLOAT_EQ(q->LocalScale.x, 0.5f);
    EXPECT_FLOAT_EQ(o->LocalScale.x, 2);
    EXPECT_FLOAT_EQ(o->LocalRotation, 90);
    EXPECT_EQ(sprite->Tint, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(text->Tint.a, 0);
    EXPECT_FALSE(tw.AnyFiniteRunning());

    auto* p = unseen.CreateObject("p");
    bool scaled = false;
    tw.Scale(p, 3.0f, 0.4f).SetEase(Ease::Linear).OnComplete([&] { scaled = true; });
    tw.LocalMoveX(p, 4, 0.4f).SetEase(Ease::Linear);
    TweenRef pulse = tw.Scale(o, 1.0f, 0.2f).SetLoops(-1, LoopType::Yoyo);
    // A sequence with a callback of its own plays in full.
    bool called = false;
    auto* r = unseen.CreateObject("r");
    tw.Sequence(r).Append(tw.Scale(r, 2.0f, 0.4f).SetEase(Ease::Linear)).AppendCallback([&] { called = true; });
    runner.RunFor(0.2);
    EXPECT_FALSE(scaled);
    EXPECT_FALSE(called);
    EXPECT_LT(r->LocalScale.x, 2.0f);
    EXPECT_GT(p->LocalScale.x, 1.5f);
    EXPECT_LT(p->LocalScale.x, 2.5f);
    EXPECT_GT(p->LocalPosition.x, 1.5f);
    EXPECT_LT(p->LocalPosition.x, 2.5f);
    runner.RunFor(0.25);
    EXPECT_TRUE(scaled);
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(p->LocalPosition.x, 4);
    EXPECT_TRUE(pulse.IsActive());  // a pulse never ends, seen or not
}

}  // namespace
