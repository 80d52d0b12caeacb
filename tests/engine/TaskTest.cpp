/*
 * Runs coroutine tasks frame by frame and checks on which frame, and in which order, each goes on.
 * Start runs a task up to its first wait at once; Step and the runner then advance the engine,
 * which resumes it. The coroutines report through logs, counters and flags passed by reference, so
 * these have to outlive the tasks. The tests go from single waits through nesting, stopping and
 * exceptions to a full walk of the order within one frame.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/RefCounter.h"

using namespace eng;

namespace {

class TaskTest : public testsupport::EngineFixture {
protected:
    GameObject* Obj(const char* name = "owner") { return E().CreateObject(name); }
    TaskRef Start(GameObject* owner, Task t) { return E().Tasks().Start(owner, std::move(t)); }
};

// The name is taken by value because it is read again after the wait, when the caller's temporary
// is gone. The log is a reference and must live until the task ends.
Task Record(std::vector<std::string>& log, std::string name, double wait) {
    log.push_back(name + ":start");
    co_await Wait(wait);
    log.push_back(name + ":end");
}

TEST_F(TaskTest, StartRunsTheFirstStepAtOnceInStartOrder) {
    std::vector<std::string> log;
    auto* o = Obj();
    Start(o, Record(log, "a", 0));
    Start(o, Record(log, "b", 0));
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "b:start"}));
    Step();
    // A wait of 0 still suspends: both starts are logged before either end, and one frame then
    // ends both.
    EXPECT_EQ(log, (std::vector<std::string>{"a:start", "b:start", "a:end", "b:end"}));
}

TEST_F(TaskTest, WaitResumesOnTheFirstFrameThatReachesTheTime) {
    struct Case {
        double wait;
        int frame;
    };
    // 0.41 s at 1/60 s: 24 frames make 0.4 s, the 25th reaches it; 0.4 s exactly is frame 24;
    // 0 resumes on the next frame.
    for (Case c : {Case{0.41, 25}, Case{0.4, 24}, Case{0.0, 1}, Case{1.0, 60}}) {
        int resumedAt = -1;
        // The lambda captures nothing: captures live in the lambda object, not in the coroutine's
        // frame, while parameters are kept in that frame across the wait.
        auto body = [](int& at, Engine& e, double w) -> Task {
            uint64_t start = e.FrameCount();
            co_await Wait(w);
            at = static_cast<int>(e.FrameCount() - start);
        };
        auto ref = Start(Obj(), body(resumedAt, E(), c.wait));
        // Stops one frame short, where -1 must still stand. For the wait of 0 this is no frame at
        // all, which shows that Start itself did not go past the wait.
        Runner().Frames(c.frame - 1);
        EXPECT_EQ(resumedAt, -1) << "wait " << c.wait << " resumed early";
        Step();
        EXPECT_EQ(resumedAt, c.frame) << "wait " << c.wait;
        EXPECT_FALSE(ref.IsRunning());
    }
}

TEST_F(TaskTest, WaitFollowsTheTimeScale) {
    bool done = false;
    auto body = [](bool& d) -> Task {
        co_await Wait(1.0);
        d = true;
    };
    E().TimeScale = 0.5f;
    Start(Obj(), body(done));
    // At half scale a frame adds 1/120 s, so one second takes 120 frames: 119 are too few, the
    // next one completes it.
    Runner().Frames(119);
    EXPECT_FALSE(done);
    Step();
    EXPECT_TRUE(done);
}

TEST_F(TaskTest, NextFrameAndUntil) {
    int counter = 3;
    std::vector<uint64_t> frames;
    auto body = [](Engine& e, int& c, std::vector<uint64_t>& f) -> Task {
        co_await NextFrame();
        f.push_back(e.FrameCount());
        co_await Until([&] { return c == 0; });
        f.push_back(e.FrameCount());
        co_await Until([] { return true; });  // holds already: no frame passes
        f.push_back(e.FrameCount());
    };
    Start(Obj(), body(E(), counter, frames));
    Step();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], 1u);
    // Frames 2 to 4 pass with the counter still at 3, so the condition fails on each.
    Step(3);
    EXPECT_EQ(frames.size(), 1u);
    counter = 0;
    // Frame 5 is the first to see the counter at 0, and the Until after it holds at once, so both
    // entries are 5.
    Step();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], 5u);
    EXPECT_EQ(frames[2], 5u);
}

TEST_F(TaskTest, WaitingOnAnotherTaskResumesWhenItEnds) {
    std::vector<std::string> log;
    auto* o = Obj();
    auto child = Start(o, Record(log, "child", 0.5));
    auto parent = [](TaskRef c, std::vector<std::string>& l) -> Task {
        co_await c;
        l.push_back("parent:after");
    };
    Start(o, parent(child, log));
    // The child's end comes from its own step, the parent's entry from the resume that follows, so
    // the two must be the last lines of the log in that order.
    RunUntilEnded(child);
    // The waiter goes on in the same frame as the task it waited for.
    EXPECT_EQ(log.back(), "parent:after");
    EXPECT_EQ(log[log.size() - 2], "child:end");
}

TEST_F(TaskTest, AwaitingANestedTaskRunsItAsAChild) {
    std::vector<std::string> log;
    auto inner = [](std::vector<std::string>& l) -> Task {
        l.push_back("inner");
        co_return;  // ends in its first step
    };
    auto outer = [](std::vector<std::string>& l, decltype(inner)& in) -> Task {
        co_await in(l);
        l.push_back("after-inner");
        co_await Record(l, "timed", 0.1);
        l.push_back("after-timed");
    };
    auto ref = Start(Obj(), outer(log, inner));
    // The inner task ends without suspending, so the outer one runs on into Record and stops at
    // its wait of 0.1 s, all before Start returns.
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "after-inner", "timed:start"}));
    RunUntilEnded(ref);
    EXPECT_EQ(log.back(), "after-timed");
}

TEST_F(TaskTest, DestroyingTheOwnerStopsItsTasksAndRunsTheirDestructors) {
    auto counter = RefCounter::Make();
    bool resumed = false;
    auto body = [](std::shared_ptr<RefCounter> c, bool& r) -> Task {
        // The scope lives in the coroutine's frame and holds the counter at 1 while the task
        // waits. Only destroying that frame brings it back to 0, as the body never gets past the
        // wait.
        RefCounterScope scope(c);
        co_await Wait(1);
        r = true;
    };
    auto* parent = Obj("parent");
    auto* child = E().CreateObject("child", parent);
    auto ref = Start(child, body(counter, resumed));
    EXPECT_EQ(counter->Value, 1);
    // Destroying the parent takes the child with it, and so the child's task. The checks below run
    // without a frame in between, so the stop has to be immediate.
    parent->Destroy();
    EXPECT_FALSE(ref.IsRunning());
    EXPECT_EQ(counter->Value, 0);
    Runner().RunFor(2);
    EXPECT_FALSE(resumed);
}

TEST_F(TaskTest, StopEndsATaskAndReleasesItsWaiters) {
    bool waiterDone = false;
    auto forever = []() -> Task {
        while (true) co_await NextFrame();
    };
    auto waiter = [](TaskRef t, bool& d) -> Task {
        co_await t;
        d = true;
    };
    auto* o = Obj();
    auto loop = Start(o, forever());
    Start(o, waiter(loop, waiterDone));
    Step(3);
    EXPECT_TRUE(loop.IsRunning());
    loop.Stop();
    EXPECT_FALSE(loop.IsRunning());
    Step();
    EXPECT_TRUE(waiterDone);
}

TEST_F(TaskTest, ATaskThatDestroysItsOwnerMayFinishItsStep) {
    bool after = false;
    auto body = [](GameObject* self, bool& a) -> Task {
        co_await NextFrame();
        self->Destroy();
        a = !self->Alive();  // the memory is still there until the frame ends
        co_await NextFrame();
        a = false;  // never reached: the task stopped with its owner
    };
    auto* o = Obj();
    // The object is both the owner and the argument, so the task destroys its own owner while it
    // is running.
    auto ref = Start(o, body(o, after));
    // Frame 1 sets the flag to true; if the task were still alive, frame 2 would set it back to
    // false.
    Step(3);
    EXPECT_TRUE(after);
    EXPECT_FALSE(ref.IsRunning());
}

TEST_F(TaskTest, AnExceptionEndsOnlyThatTaskAndReachesTheLog) {
    auto thrower = []() -> Task {
        co_await NextFrame();
        throw std::runtime_error("ChipMeta not found red2");
    };
    int ticks = 0;
    auto ticker = [](int& t) -> Task {
        for (int i = 0; i < 5; ++i) {
            co_await NextFrame();
            ++t;
        }
    };
    auto* o = Obj();
    // The failing task is started first, so it throws ahead of the ticker in frame 1; the ticker
    // must still get all five frames.
    auto bad = Start(o, thrower());
    auto good = Start(o, ticker(ticks));
    Step(5);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_EQ(ticks, 5);
    EXPECT_FALSE(good.IsRunning());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0], "ChipMeta not found red2");
}

TEST_F(TaskTest, ParallelTasksJoinedByARefCounter) {
    auto counter = RefCounter::Make();
    std::vector<int> order;
    auto part = [](std::shared_ptr<RefCounter> c, int id, double w, std::vector<int>& o) -> Task {
        // Runs inside Start, so the counter is at 3 before the starter reaches its Until. Counting
        // after the wait instead would let Until see 0 at once and log 99 first.
        c->Inc();
        co_await Wait(w);
        o.push_back(id);
        c->Dec();
    };
    auto starter = [](Engine& e, GameObject* owner, std::shared_ptr<RefCounter> c, std::vector<int>& o,
                      decltype(part)& p) -> Task {
        // The waits are 0.3, 0.2 and 0.1 s, so the parts end in the reverse of their start order.
        for (int i = 0; i < 3; ++i) e.Tasks().Start(owner, p(c, i, 0.3 - i * 0.1, o));
        auto allDone = [c] { return c->Value == 0; };  // captures a shared_ptr: named, see Until
        co_await Until(allDone);
        o.push_back(99);
    };
    auto* o = Obj();
    auto ref = Start(o, starter(E(), o, counter, order, part));
    RunUntilEnded(ref);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0, 99}));
}

TEST_F(TaskTest, DelayCallRunsOnceUnlessItsOwnerGoes) {
    int calls = 0;
    auto* a = Obj("a");
    auto* b = Obj("b");
    DelayCall(a, 0.5, [&] { ++calls; });
    DelayCall(b, 0.5, [&] { calls += 100; });
    b->Destroy();
    Runner().RunFor(1);
    // The sum tells the calls apart: 1 is one call for a, 2 would be a repeat, and 100 or more
    // would mean that the call for b still ran.
    EXPECT_EQ(calls, 1);
}

// A frame resumes its tasks in the order they were started, whatever they wait for and whatever
// the tasks before them in that frame do: a condition set by an earlier task is seen in the same
// frame, one set by a later task in the next; a task stopped by an earlier one does not resume;
// a waiter of a stopped task goes on in the same frame when it comes later, in the next when it
// came first; a task started during the frame waits for the next one.
struct Walk {
    Engine& e;
    std::vector<std::string> log;
    bool flag = false;
    // Filled while the tasks start and read by Actor on frame 18. Earlier and later say whether
    // the waiter was started before or after Actor.
    TaskRef sleeperOfLater, sleeperOfEarlier, doomed;

    // The frame number goes into each entry, so one comparison checks both order and timing: "a"
    // on frame 18 becomes "a@18".
    void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(e.FrameCount())); }
    static Task Timed(Walk& w, std::string name, double seconds) {
        co_await Wait(seconds);
        w.Note(name);
    }
    static Task Twice(Walk& w) {
        // 0.1 s is 6 frames and the 0.2 s after it another 12, which gives b@6 and b2@18.
        co_await Wait(0.1);
        w.Note("b");
        co_await Wait(0.2);  // ends a rounding after the 0.3 s waits, on the same frame
        w.Note("b2");
    }
    static Task RealTime(Walk& w) {
        co_await WaitRealtime(0.3);
        w.Note("r");
    }
    static Task Flagged(Walk& w, std::string name) {
        co_await Until([&w] { return w.flag; });
        w.Note(name);
    }
    // Far longer than the 30 frames of the test, so only Stop can end it in time.
    static Task Sleeper() { co_await Wait(100); }
    static Task WaitsFor(Walk& w, std::string name, TaskRef& sleeper) {
        // Stored through the reference before waiting, so that Actor can stop the sleeper from
        // outside.
        sleeper = w.e.Tasks().Start(nullptr, Sleeper());
        co_await sleeper;
        w.Note(name);
    }
    static Task Next(Walk& w) {
        co_await NextFrame();
        w.Note("n");
    }
    // Makes all its changes in one step on frame 18, so the tasks before and after it in start
    // order see them at different times.
    static Task Actor(Walk& w) {
        co_await Wait(0.3);
        w.flag = true;
        w.sleeperOfLater.Stop();
        w.sleeperOfEarlier.Stop();
        w.doomed.Stop();
        w.e.Tasks().Start(nullptr, Next(w));
        w.Note("e");
    }
};

TEST_F(TaskTest, AFrameResumesItsTasksInStartOrder) {
    Walk w{E(), {}, false, {}, {}, {}};
    auto* o = Obj();
    Start(o, Walk::Timed(w, "a", 0.3));
    Start(o, Walk::Twice(w));
    Start(o, Walk::Flagged(w, "c"));
    Start(o, Walk::WaitsFor(w, "orphan first", w.sleeperOfEarlier));
    Start(o, Walk::Timed(w, "d", 0.3));
    Start(o, Walk::Actor(w));
    Start(o, Walk::WaitsFor(w, "orphan after", w.sleeperOfLater));
    Start(o, Walk::Flagged(w, "g"));
    w.doomed = Start(o, Walk::Timed(w, "stopped", 0.3));
    Start(o, Walk::RealTime(w));
    Step(30);
    // 0.3 s is 18 frames. The flag is set there by "e": "g" comes later and sees it on 18, "c" has
    // had its turn and sees it on 19. "n" starts during 18 and so ends the list, and "stopped"
    // must not appear.
    EXPECT_EQ(w.log, (std::vector<std::string>{"b@6", "a@18", "b2@18", "d@18", "e@18", "orphan after@18", "g@18", "r@18",
                                               "c@19", "orphan first@19", "n@19"}));
}

}  // namespace
