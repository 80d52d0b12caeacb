/*
 * Runs effects through their two endings, dismissal and destruction, each reached by a timer or by
 * an event. MakeFx sets the delays and the waiting mode, Start sets the effect going, and the
 * runner then advances time or frames. Dismissal only wakes waiters, while destruction ends the
 * owner object and also releases anyone still waiting.
 */
#include <gtest/gtest.h>

#include "PresentationFixture.h"
#include "engine/Components.h"
#include "presentation/FxMono.h"

using namespace m2;
using presentation_test::PresentationFixture;

namespace {

class FxMonoTest : public PresentationFixture {
protected:
    // One flag drives all three wait switches. Start is left to the test, so that an animator can
    // be attached first.
    FxMono* MakeFx(float destroyDelay, float dismissDelay, bool byEvent) {
        auto* obj = E().CreateObject("fx");
        auto* fx = obj->AddComponent<FxMono>();
        fx->DestroyDelay = destroyDelay;
        fx->DismissDelay = dismissDelay;
        fx->WaitForEvent = byEvent;
        fx->WaitForDestroyEvent = byEvent;
        fx->WaitForDismissEvent = byEvent;
        return fx;
    }
};

TEST_F(FxMonoTest, DestroyedAfterItsDelay) {
    FxMono* fx = MakeFx(0.5f, 0.2f, false);
    // Taken while the effect lives, because fx itself must not be used once its owner is
    // destroyed.
    eng::ObjRef ref = fx->Owner()->Ref();
    fx->Start();
    // 0.45 s is short of the 0.5 s delay; the next 0.1 s brings the total to 0.55 s.
    Runner().RunFor(0.45);
    EXPECT_TRUE(ref.Alive());
    Runner().RunFor(0.1);
    EXPECT_FALSE(ref.Alive());
}

TEST_F(FxMonoTest, WaitingForTheEventIgnoresTheDelay) {
    FxMono* fx = MakeFx(0.1f, 0.1f, true);
    auto* anim = fx->Owner()->AddComponent<eng::Animator>();
    fx->ListenTo(*anim);
    eng::ObjRef ref = fx->Owner()->Ref();
    fx->Start();
    Runner().RunFor(2);
    EXPECT_TRUE(ref.Alive());
    anim->RaiseEvent("dismiss");  // not the destroy event
    Step(2);
    EXPECT_TRUE(ref.Alive());
    anim->RaiseEvent(FxMono::kDestroyEvent);
    Step(2);
    EXPECT_FALSE(ref.Alive());
}

TEST_F(FxMonoTest, DismissByDelayAndByEvent) {
    FxMono* timed = MakeFx(5, 0.3f, false);
    timed->Start();
    bool timedDone = false;
    timed->WaitDismissCb([&] { timedDone = true; });
    Runner().RunFor(0.25);
    EXPECT_FALSE(timedDone);
    Runner().RunFor(0.1);
    EXPECT_TRUE(timedDone);

    FxMono* evented = MakeFx(5, 0.3f, true);
    evented->Start();
    bool eventDone = false;
    // The effect and the flag are parameters, not captures, so the coroutine does not depend on
    // the lambda object. The flag is held by reference and must outlive the task.
    auto waiter = [](FxMono* fx, bool& done) -> eng::Task {
        co_await fx->WaitDismiss();
        done = true;
    };
    E().Tasks().Start(nullptr, waiter(evented, eventDone));
    Runner().RunFor(1);
    EXPECT_FALSE(eventDone);
    evented->DismissEvent();
    Step(2);
    EXPECT_TRUE(eventDone);
    EXPECT_TRUE(evented->Owner()->Alive());  // dismissed is not destroyed
}

TEST_F(FxMonoTest, AWaiterGoesOnWhenTheEffectIsDestroyedFirst) {
    // The dismiss delay of 0 has no effect here, since this one waits for an event that never
    // comes.
    FxMono* stuck = MakeFx(5, 0, true);
    stuck->Start();
    bool called = false;
    stuck->WaitDismissCb([&] { called = true; });
    Step(3);
    EXPECT_FALSE(called);
    stuck->Owner()->Destroy();
    Step(3);  // the waiter must not read the freed effect (ASAN) and must go on
    EXPECT_TRUE(called);
}

}  // namespace
