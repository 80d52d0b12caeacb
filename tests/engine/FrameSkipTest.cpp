#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Components.h"
#include "engine/Engine.h"
#include "platform/headless/HeadlessRunner.h"

using namespace eng;

namespace {

// A turn of the kinds of waits the rules use, in a world nobody sees, recorded with the frame and
// clock of every step and the exact positions the tasks read.
struct World {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessRunner> runner;
    std::vector<std::string> log;
    bool landed = false, hit = false, counted = false;
    int done = 0;

    explicit World(bool skip, bool looks = false) {
        EngineOptions o;
        o.Looks = looks;
        engine = std::make_unique<Engine>(std::move(o));
        engine->SetFrameSkipping(skip);
        runner = std::make_unique<HeadlessRunner>(*engine);
    }

    void Note(const std::string& what, const GameObject* o = nullptr) {
        std::ostringstream s;
        s.precision(9);
        s << what << " frame " << engine->FrameCount() << " time " << engine->Time();
        if (o) s << " at " << o->LocalPosition.x << "," << o->LocalPosition.y;
        log.push_back(s.str());
    }

    static Task Faller(World& w, GameObject* piece) {
        // A piece falls along an eased path; the task reads where it is drawn on the way.
        w.engine->Tweens().LocalMove(piece, {0, -5, 0}, 0.61f).SetEase(Ease::OutBounce).OnComplete([&w] { w.landed = true; });
        co_await Wait(0.37);
        w.Note("mid-fall", piece);
        co_await Until([&w] { return w.landed; });
        w.Note("landed", piece);
        co_await NextFrame();
        w.Note("next frame");
        ++w.done;
    }
    static Task Listener(World& w, GameObject* view) {
        auto* animator = view->AddComponent<Animator>();
        animator->AddClip("pop", Animator::Clip{1.2f, {{0.45f, "hit"}, {0.9f, "gone"}}});
        animator->AddEventListener([&w](const std::string& e) {
            if (e == "hit") w.hit = true;  // a flag and nothing else: the next frame must still run
        });
        animator->SetTrigger("pop");
        co_await Until([&w] { return w.hit; });
        w.Note("hit");
        // A delayed tween starts in a frame of its own, then a counter runs on a float setter.
        w.engine->Tweens().LocalMoveX(view, 3, 0.25f).SetDelay(0.3f);
        float counter = 0;
        w.engine->Tweens().Float(view, 0, 10, 0.2f, [&counter](float v) { counter = v; }).OnComplete([&w] { w.counted = true; });
        co_await Until([&w] { return w.counted; });
        w.Note("counted " + std::to_string(counter), view);
        co_await WaitRealtime(0.52);
        w.Note("after real time", view);
        ++w.done;
    }

    void Play() {
        GameObject* piece = engine->CreateObject("piece");
        GameObject* view = engine->CreateObject("view");
        engine->Tasks().Start(piece, Faller(*this, piece));
        engine->Tasks().Start(view, Listener(*this, view));
        EXPECT_TRUE(runner->RunUntil([this] { return done == 2 && !engine->Tweens().AnyFiniteRunning(); }, 10));
        Note("end", view);
    }
};

// Every step of the turn comes out on the frame, at the clock and with the positions that
// stepping every frame gives, though most of its frames are jumped over; a world with looks
// never skips.
TEST(FrameSkipTest, SkippingQuietFramesPlaysTheTurnThatSteppingEveryFrameDoes) {
    World every(false), skipping(true), looks(true, true);
    every.Play();
    skipping.Play();
    looks.Play();
    ASSERT_EQ(every.log.size(), 7u);
    EXPECT_EQ(skipping.log, every.log);
    EXPECT_EQ(looks.log, every.log);
    EXPECT_EQ(skipping.engine->FrameCount(), every.engine->FrameCount());
    EXPECT_GT(skipping.engine->SkippedFrames(), every.engine->FrameCount() / 3);
    EXPECT_EQ(every.engine->SkippedFrames(), 0u);
    EXPECT_EQ(looks.engine->SkippedFrames(), 0u);
}

}  // namespace
