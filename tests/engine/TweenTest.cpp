#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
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

// Pieces that fall together reach the same progress on the same frame; each still moves by its
// own curve or easing (a curve over the easing it was given), on every frame to the value the
// plain sum of the frames' steps gives, and lands on its frame. In an unseen world that jumps over
// quiet frames, a task that wakes now and then reads the same values.
TEST_F(TweenTest, PiecesFallingTogetherEachMoveByTheirOwnEasingOnEveryFrame) {
    using Curve = std::shared_ptr<const AnimationCurve>;
    const Curve jump = std::make_shared<const AnimationCurve>(std::vector<Keyframe>{{0, 0, 0, 2}, {0.6f, 1.1f, 0, 0}, {1, 1, 0.5f, 0}});
    const Curve other = std::make_shared<const AnimationCurve>(std::vector<Keyframe>{{0, 0, 0, 0}, {1, 1, 3, 3}});
    struct Piece {
        Curve curve;
        Ease ease;
        float delay, duration;
    };
    const std::vector<Piece> pieces = {
        {jump, Ease::Linear, 0, 0.5f},    {jump, Ease::Linear, 0, 0.5f},  {nullptr, Ease::Linear, 0, 0.5f},
        {nullptr, Ease::OutQuad, 0, 0.5f}, {other, Ease::Linear, 0, 0.5f}, {jump, Ease::OutQuad, 0, 0.5f},
        {nullptr, Ease::Linear, 0, 0.5f}, {nullptr, Ease::InBack, 0, 0.5f}, {jump, Ease::Linear, 0.1f, 0.5f},
        {jump, Ease::Linear, 0, 0.3f},    {nullptr, Ease::OutBounce, 0.25f, 0.2f},
    };
    constexpr int kFrames = 45;
    const float step = 1.0f / 60.0f;
    auto fromOf = [](size_t i) { return Vec3{static_cast<float>(i), 3.0f + static_cast<float>(i), 0}; };
    auto toOf = [](size_t i) { return Vec3{static_cast<float>(i), -1.0f - static_cast<float>(i), 0.5f}; };

    // Where each piece is after each frame, and the frame it lands on, worked out the plain way.
    std::vector<std::vector<Vec3>> expected(pieces.size());
    std::vector<int> landsOn(pieces.size(), -1);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        const Vec3 from = fromOf(i), to = toOf(i);
        auto at = [&](float t) {
            float k = p.curve ? p.curve->Evaluate(p.curve->Keys.front().time + t * (p.curve->Keys.back().time - p.curve->Keys.front().time))
                              : Evaluate(p.ease, t);
            k += 0.0f;
            return Vec3{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k, from.z + (to.z - from.z) * k};
        };
        double elapsed = 0;
        for (int f = 1; f <= kFrames; ++f) {
            elapsed += step;
            const double pos = elapsed - p.delay;
            if (pos < 0) expected[i].push_back(from);
            else if (pos < static_cast<double>(p.duration) - 1e-9) expected[i].push_back(at(static_cast<float>(pos / p.duration)));
            else {
                expected[i].push_back(at(1.0f));
                if (landsOn[i] < 0) landsOn[i] = f;
            }
        }
        ASSERT_GT(landsOn[i], 0) << "piece " << i;
    }

    auto start = [&](Engine& e, std::vector<GameObject*>& objects, std::vector<int>& landed) {
        for (size_t i = 0; i < pieces.size(); ++i) {
            GameObject* o = e.CreateObject("piece");
            o->LocalPosition = fromOf(i);
            objects.push_back(o);
            auto t = e.Tweens().LocalMove(o, toOf(i), pieces[i].duration).SetDelay(pieces[i].delay).SetEase(pieces[i].ease);
            if (pieces[i].curve) t.SetEase(pieces[i].curve);
            t.OnComplete([&e, &landed, i] { landed[i] = static_cast<int>(e.FrameCount()); });
        }
    };

    // Every frame stepped, with looks.
    std::vector<GameObject*> objects;
    std::vector<int> landed(pieces.size(), -1);
    start(E(), objects, landed);
    for (int f = 1; f <= kFrames; ++f) {
        Step();
        for (size_t i = 0; i < pieces.size(); ++i)
            ASSERT_EQ(objects[i]->LocalPosition, expected[i][f - 1]) << "piece " << i << " frame " << f;
    }
    EXPECT_EQ(landed, landsOn);

    // An unseen world jumping over quiet frames, read by a task at frames of its own.
    EngineOptions options;
    options.Looks = false;
    options.StorageRoot = StoragePath() / "unseen";
    Engine unseen(std::move(options));
    unseen.SetFrameSkipping(true);
    HeadlessRunner runner(unseen);
    std::vector<GameObject*> unseenObjects;
    std::vector<int> unseenLanded(pieces.size(), -1);
    std::map<int, std::vector<Vec3>> read;
    auto reader = [](Engine& e, const std::vector<GameObject*>& os, std::map<int, std::vector<Vec3>>& out) -> Task {
        for (double wait : {0.1, 0.07, 0.2, 0.05, 0.3}) {
            co_await Wait(wait);
            auto& now = out[static_cast<int>(e.FrameCount())];
            for (GameObject* o : os) now.push_back(o->LocalPosition);
        }
    };
    start(unseen, unseenObjects, unseenLanded);
    unseen.Tasks().Start(nullptr, reader(unseen, unseenObjects, read));
    runner.RunFor(0.74);
    ASSERT_EQ(read.size(), 5u);
    for (const auto& [frame, values] : read) {
        // Tasks run before the frame's tweens: they read what the last frame left.
        ASSERT_GE(frame, 2);
        ASSERT_LE(frame, kFrames + 1);
        for (size_t i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(values[i], expected[i][frame - 2]) << "piece " << i << " frame " << frame;
    }
    EXPECT_EQ(unseenLanded, landsOn);
    EXPECT_GT(unseen.SkippedFrames(), 0u);
}

// What a playing tween is told after it started takes effect from the next frame: a per-frame
// callback, a pause, loops.
TEST_F(TweenTest, APlayingTweenFollowsWhatItIsToldLater) {
    auto* a = Obj();
    auto* b = Obj();
    auto* c = Obj();
    TweenRef followed = Tw().LocalMoveX(a, 1, 0.5f).SetEase(Ease::Linear);
    TweenRef paused = Tw().LocalMoveX(b, 1, 0.5f).SetEase(Ease::Linear);
    TweenRef looped = Tw().LocalMoveX(c, 1, 0.2f).SetEase(Ease::Linear);
    Step(6);
    int updates = 0;
    followed.OnUpdate([&] { ++updates; });
    paused.Pause();
    const float heldAt = b->LocalPosition.x;
    looped.SetLoops(2, LoopType::Yoyo);
    Step(6);
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(b->LocalPosition.x, heldAt);
    EXPECT_GT(heldAt, 0.0f);
    EXPECT_TRUE(looped.IsActive());  // past its first cycle, on its way back
    EXPECT_LT(c->LocalPosition.x, 1.0f);
    EXPECT_GT(c->LocalPosition.x, 0.5f);
    paused.Pause(false);
    Step(1);
    EXPECT_GT(b->LocalPosition.x, heldAt);
    Step(20);
    EXPECT_FALSE(looped.IsActive());
    EXPECT_EQ(c->LocalPosition.x, 0.0f);
    EXPECT_EQ(updates, 24);  // up to its last frame
}

// A tween made in the room of one that ended or was killed carries nothing of it: each kind of
// plain tween, in whichever room it gets, moves frame by frame and ends as it does in a world that
// never had another tween, and nothing of the tweens before is called again.
TEST_F(TweenTest, ATweenInTheRoomOfOneThatIsGoneCarriesNothingOfIt) {
    // Plain tweens of every kind, `first` of them made first (which room each gets turns with
    // it), read on every frame.
    auto play = [](Engine& e, HeadlessRunner& runner, int first) {
        std::vector<std::string> log;
        GameObject* o = e.CreateObject("plain");
        o->LocalPosition = {1, 2, 3};
        o->LocalScale = {2, 2, 2};
        auto* sprite = o->AddComponent<SpriteRenderer>();
        sprite->Tint = {0.5f, 0.5f, 0.5f, 1};
        GameObject* p = e.CreateObject("other");
        p->LocalPosition = {-4, 1, 0};
        float value = -1;
        const uint64_t start = e.FrameCount();
        auto note = [&log, &e, start](const std::string& what) {
            return [&log, &e, start, what] { log.push_back(what + " ends on frame " + std::to_string(e.FrameCount() - start)); };
        };
        const std::vector<std::function<void()>> makers = {
            [&] { e.Tweens().LocalMove(o, {3, -1, 0}, 0.2f).OnComplete(note("move")); },
            [&] { e.Tweens().Scale(o, 1.0f, 0.15f).OnComplete(note("scale")); },
            [&] { e.Tweens().LocalMoveX(p, 2, 0.1f).OnComplete(note("x")); },
            [&] { e.Tweens().Fade(sprite, 0.0f, 0.25f).OnComplete(note("fade")); },
            [&] { e.Tweens().Float(nullptr, 1, 2, 0.3f, [&value](float v) { value = v; }).OnComplete(note("float")); },
            [&] {
                e.Tweens().Sequence(p).Append(e.Tweens().LocalMoveY(p, 5, 0.1f)).AppendCallback(note("callback")).OnComplete(note("sequence"));
            },
        };
        for (size_t i = 0; i < makers.size(); ++i) makers[(static_cast<size_t>(first) + i) % makers.size()]();
        for (int f = 0; f < 40; ++f) {
            runner.Frames(1);
            std::ostringstream s;
            s.precision(9);
            s << o->LocalPosition.x << "," << o->LocalPosition.y << "," << o->LocalPosition.z << " " << o->LocalScale.x << " "
              << sprite->Tint.a << " " << p->LocalPosition.x << "," << p->LocalPosition.y << " " << value << " "
              << e.Tweens().ActiveCount();
            log.push_back(s.str());
        }
        return log;
    };
    for (int first = 0; first < 6; ++first) {
        SCOPED_TRACE(first);
        std::vector<std::string> expected;
        {
            // A world that never had another tween.
            EngineOptions fresh;
            fresh.StorageRoot = StoragePath() / "fresh";
            Engine clean(std::move(fresh));
            clean.TimeScale = 0.5f;  // a tween of unscaled time would stand out
            HeadlessRunner cleanRunner(clean);
            expected = play(clean, cleanRunner, first);
        }

        Restart();
        E().TimeScale = 0.5f;
        // Tweens of every setting, on a sprite and a text, ended, killed on the way or before
        // they started.
        int calls = 0;
        auto count = [&calls] { ++calls; };
        GameObject* o = Obj();
        auto* sprite = o->AddComponent<SpriteRenderer>();
        auto* text = E().CreateObject("t", o)->AddComponent<Text>();
        const auto curve = std::make_shared<const AnimationCurve>(std::vector<Keyframe>{{0, 0, 0, 3}, {1, 1, 3, 0}});
        Tw().LocalMove(o, {1, 2, 3}, 0.05f).From(Vec3{5, 5, 5}).SetRelative().SetEase(curve).SetUnscaled().OnStart(count).OnUpdate(count);
        Tw().Color(sprite, {1, 0, 0, 1}, 5).SetLoops(3, LoopType::Yoyo).SetDelay(0.02f).OnComplete(count).OnKill(count);
        Tw().Sequence(o).Append(Tw().LocalMoveX(o, 4, 2).SetLoops(-1, LoopType::Incremental)).AppendCallback(count).AppendInterval(1).OnKill(count);
        Tw().Float(o, 0, 1, 3, [&calls](float) { ++calls; }).SetDelay(9).SetEase(Ease::InBounce).OnKill(count);
        TweenRef paused = Tw().Fade(text, 0.5f, 4).From(0.25f).SetEase(Ease::OutBack);
        paused.Pause();
        Tw().Scale(o, 3.0f, 0.2f).SetLoops(2, LoopType::Restart).SetEase(Ease::Linear).SetUnscaled();
        Step(10);
        ASSERT_EQ(Tw().KillAll(o), 4);  // the sequence's tween goes with it
        paused.Kill();
        o->Destroy();
        Step();  // the rooms of the tweens gone are free again
        ASSERT_EQ(Tw().ActiveCount(), 0u);
        calls = 0;
        EXPECT_EQ(play(E(), Runner(), first), expected);
        EXPECT_EQ(calls, 0);
    }
}

}  // namespace
