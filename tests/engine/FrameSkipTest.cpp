#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Components.h"
#include "engine/Engine.h"
#include "engine/Math.h"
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

// Waits and tweens that end long after the frames a run asks about, and ones that end on a
// frame's clock but for a rounding, in either order of starting: each ends on the frame that
// stepping every frame gives, however many frames each run asks for.
TEST(FrameSkipTest, WaitsAndTweensNearAndFarEndOnTheirFrameInRunsOfAnyLength) {
    auto play = [](bool skip, int framesPerRun) {
        World w(skip);
        auto waiter = [](World& world, std::string name, double seconds, bool realtime) -> Task {
            if (realtime) co_await WaitRealtime(seconds);
            else co_await Wait(seconds);
            world.Note(name);
        };
        GameObject* o = w.engine->CreateObject("o");
        // Far ends first, then ends on 30 and 18 frames' clocks, then short ones.
        for (double s : {9.0, 4.25, 0.5, 0.1 + 0.2, 7.0 / 60, 0.05}) {
            w.engine->Tasks().Start(o, waiter(w, "wait " + std::to_string(s), s, false));
            w.engine->Tasks().Start(o, waiter(w, "real " + std::to_string(s), s, true));
        }
        w.engine->Tweens().LocalMoveX(o, 5, 8.0f).OnComplete([&w] { w.Note("long tween"); });
        w.engine->Tweens().LocalMoveY(o, 5, 0.5f).SetDelay(3.5f).OnComplete([&w] { w.Note("late tween"); });
        w.engine->Tweens().LocalMove(w.engine->CreateObject("p"), {1, 1, 0}, 0.2f).SetDelay(0.3f).OnComplete([&w] {
            w.Note("short tween");
        });
        while (w.engine->FrameCount() < 620) w.runner->RunFor(framesPerRun / 60.0);
        return w.log;
    };
    const auto every = play(false, 1);
    ASSERT_EQ(every.size(), 15u);
    for (int frames : {1, 2, 17, 30, 31, 299, 600, 620}) EXPECT_EQ(play(true, frames), every) << frames << " frames a run";
}

// Right after a busy frame, what it changed is seen as now: a condition it set, a child task it
// stopped, a wait for the next frame, a zero wait, a key it read. Each task resumes on the frame,
// in the order and with the input state that stepping every frame gives, while the quiet frames
// between a busy frame and the next due one are jumped over, the first of them included.
struct Busy {
    World& w;
    bool flag = false;
    TaskRef sleeper;

    static Task Sleeper(World& w) {
        co_await Wait(100);
        w.Note("sleeper woke");
    }
    // A child task that waits for another task, which gets stopped.
    static Task Inner(Busy& b) {
        b.sleeper = b.w.engine->Tasks().Start(nullptr, Sleeper(b.w));
        co_await b.sleeper;
    }
    static Task Parent(Busy& b) {
        co_await Inner(b);
        b.w.Note("parent saw its child stopped");
        b.flag = true;
    }
    static Task Stopper(Busy& b) {
        co_await Wait(0.55);
        b.w.Note("stopping");
        b.sleeper.Stop();
    }
    static Task Watcher(Busy& b) {
        co_await Until([&b] { return b.flag; });
        b.w.Note("condition seen");
        co_await NextFrame();
        b.w.Note("next frame");
        co_await Wait(0);
        b.w.Note("zero wait");
        b.w.engine->Input().BackKey();
        co_await Wait(0.75);
        b.w.Note(b.w.engine->Input().BackPressedThisFrame() ? "back still pressed" : "back gone");
    }
};

TEST(FrameSkipTest, TheFrameAfterABusyOneSeesItsChangesAsNow) {
    auto play = [](bool skip) {
        World w(skip);
        Busy b{w, false, {}};
        GameObject* o = w.engine->CreateObject("o");
        // The watcher starts first: every frame walks it before the parent.
        w.engine->Tasks().Start(o, Busy::Watcher(b));
        w.engine->Tasks().Start(o, Busy::Parent(b));
        w.engine->Tasks().Start(o, Busy::Stopper(b));
        // Runs of 10 frames: the key is read in the middle of one, which ends on a frame whose
        // input phase had nothing to read.
        for (int run = 0; run < 9; ++run) {
            w.runner->RunFor(10 / 60.0);
            if (w.engine->Input().BackPressedThisFrame()) w.Note("back pressed");
        }
        return std::make_pair(w.log, w.engine->FrameCount() - w.engine->SkippedFrames());
    };
    const auto [every, everyStepped] = play(false);
    const auto [skipping, skippingStepped] = play(true);
    ASSERT_EQ(every.size(), 6u);
    EXPECT_EQ(every[0].rfind("stopping frame 33 ", 0), 0u) << every[0];
    EXPECT_EQ(every[1].rfind("parent saw its child stopped frame 34 ", 0), 0u) << every[1];
    EXPECT_EQ(every[2].rfind("condition seen frame 35 ", 0), 0u) << every[2];
    EXPECT_EQ(every[5].rfind("back gone frame 82 ", 0), 0u) << every[5];
    EXPECT_EQ(skipping, every);
    EXPECT_EQ(everyStepped, 90u);
    EXPECT_LT(skippingStepped, everyStepped / 3);
}

// A wait that ends after a busy frame with nothing in between: the frames up to it are jumped
// over, starting with the one right after the busy frame. A wait whose task was stopped keeps
// no frame running.
TEST(FrameSkipTest, AChainOfWaitsStepsOnlyTheFramesTheyEndOn) {
    World w(true);
    GameObject* o = w.engine->CreateObject("o");
    auto stopped = [](World& world) -> Task {
        co_await Wait(0.6);
        world.Note("never");
    };
    auto chain = [](World& world, TaskRef other) -> Task {
        for (double s : {0.5, 0.25, 1.0, 0.1}) {
            co_await Wait(s);
            other.Stop();
            world.Note("after " + std::to_string(s));
        }
    };
    const TaskRef other = w.engine->Tasks().Start(o, stopped(w));
    w.engine->Tasks().Start(o, chain(w, other));
    w.runner->RunFor(3);
    ASSERT_EQ(w.log.size(), 4u);
    EXPECT_EQ(w.log[0].rfind("after 0.500000 frame 30 ", 0), 0u) << w.log[0];
    EXPECT_EQ(w.log[3].rfind("after 0.100000 frame 111 ", 0), 0u) << w.log[3];
    EXPECT_EQ(w.engine->FrameCount(), 180u);
    // The first frame of the run, then the four ends of the waits.
    EXPECT_EQ(w.engine->FrameCount() - w.engine->SkippedFrames(), 5u);
}

// Waits that end at the same time resume their tasks on that frame in start order, whatever order
// the tasks began those waits in: here the later a task started, the earlier it begins its last
// wait, with many waits for other ends already listed; one task waits for its end from the start,
// and a stopped task's wait for the same end stays behind.
TEST(FrameSkipTest, WaitsEndingTogetherResumeTheirTasksInStartOrder) {
    constexpr double kStep = 0.125;  // every clock here is exact
    struct Case {
        int first, end;  // in steps: the first wait (none when 0), the end of the last
    };
    std::vector<Case> cases;
    for (int i = 0; i < 21; ++i) cases.push_back({21 - i, 24 + 4 * (i % 3)});
    cases.push_back({0, 28});
    std::vector<std::pair<int, size_t>> order;  // by end, then by start
    for (size_t i = 0; i < cases.size(); ++i) order.emplace_back(cases[i].end, i);
    std::sort(order.begin(), order.end());
    std::vector<std::string> expected;
    for (const auto& [end, i] : order) expected.push_back(std::to_string(i) + "@" + std::to_string(end));

    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "frames skipped" : "every frame");
        World w(skip);
        w.runner->SetStep(static_cast<float>(kStep));
        std::vector<std::string> log;
        auto waiter = [](World& world, std::vector<std::string>& into, size_t index, Case c) -> Task {
            if (c.first > 0) co_await Wait(c.first * kStep);
            co_await Wait(c.end * kStep - world.engine->Time());
            into.push_back(std::to_string(index) + "@" + std::to_string(world.engine->FrameCount()));
        };
        auto stopper = [](TaskRef doomed) -> Task {
            co_await Wait(10 * kStep);
            doomed.Stop();
        };
        GameObject* o = w.engine->CreateObject("o");
        const TaskRef doomed = w.engine->Tasks().Start(o, waiter(w, log, 99, {0, 28}));
        for (size_t i = 0; i < cases.size(); ++i) w.engine->Tasks().Start(o, waiter(w, log, i, cases[i]));
        w.engine->Tasks().Start(o, stopper(doomed));
        w.runner->RunFor(40 * kStep);
        EXPECT_EQ(log, expected);
    }
}

// A ticker that acts only when something was shown, hidden or moved since it last looked, when
// it is asked to look again, or once its due time has come; it dozes between, or ticks every
// frame for nothing. Tickers in between show and hide things while the frame's ticks run.
class Looker : public Component {
public:
    World* W = nullptr;
    std::string Name;
    GameObject* Watched = nullptr;
    TaskRef Life;  // due once it has ended
    double Due = 0;
    bool Dozes = false;
    bool Again = false;  // set from outside, with AddTicker: look again
    int Ticks = 0;

    void OnAttach() override { GetEngine().AddTicker(this); }
    void Tick(float, float) override {
        ++Ticks;
        const uint64_t changes = GameObject::HierarchyChanges();
        const bool unchanged = _looked && changes == _changes && !Again;
        if (unchanged && GetEngine().Time() + 1e-3 < Due) return;
        if (!Life.IsRunning()) {
            W->Note(Name + " due");
            GetEngine().RemoveTicker(this);
            return;
        }
        if (unchanged) return;
        _looked = true;
        _changes = changes;
        Again = false;
        W->Note(Name + (Watched->ActiveInHierarchy() ? " sees it shown" : " sees it hidden"));
        if (Dozes) GetEngine().DozeTicker(this, Due - 2e-3);
    }
    int QuietTicks(float, int limit) const override {
        return _looked && _changes == GameObject::HierarchyChanges() && !Again ? limit : 0;
    }

private:
    bool _looked = false;
    uint64_t _changes = 0;
};

// Hides or shows an object on the frames given, in the middle of the frame's ticks.
class Toggler : public Component {
public:
    GameObject* Target = nullptr;
    std::vector<uint64_t> Frames;
    void OnAttach() override { GetEngine().AddTicker(this); }
    void Tick(float, float) override {
        for (uint64_t f : Frames)
            if (f == GetEngine().FrameCount()) Target->SetActive(!Target->ActiveSelf());
    }
    int QuietTicks(float, int limit) const override {
        int quiet = limit;
        for (uint64_t f : Frames)
            if (f > GetEngine().FrameCount()) quiet = std::min(quiet, static_cast<int>(f - GetEngine().FrameCount() - 1));
        return quiet;
    }
};

// Tickers that doze are called only when they have something to do, and act on the frames, in
// the order among the other tickers and with the frames skipped that ticking every frame gives:
// a change made by a ticker before them in the same frame wakes them in that frame, one made
// after them in the next; AddTicker wakes them; their due time wakes them.
TEST(FrameSkipTest, ADozingTickerActsOnTheFramesAndInTheOrderOfOneTickingEveryFrame) {
    auto play = [](bool dozes, bool skip) {
        World w(skip);
        GameObject* board = w.engine->CreateObject("board");
        GameObject* piece = w.engine->CreateObject("piece", board);
        std::vector<Looker*> lookers;
        // Each watches the piece while a life of its own runs, as an effect's sound does.
        auto life = [](double seconds) -> Task { co_await Wait(seconds); };
        auto looker = [&](const std::string& name, double due) {
            auto* l = w.engine->CreateObject(name)->AddComponent<Looker>();
            l->W = &w;
            l->Name = name;
            l->Watched = piece;
            l->Life = w.engine->Tasks().Start(board, life(due));
            l->Due = w.engine->Time() + due;
            l->Dozes = dozes;
            lookers.push_back(l);
        };
        auto toggler = [&](GameObject* target, std::vector<uint64_t> frames) {
            auto* t = w.engine->CreateObject("toggler")->AddComponent<Toggler>();
            t->Target = target;
            t->Frames = std::move(frames);
        };
        looker("a", 2.2);
        toggler(board, {40, 41});
        looker("b", 0.9);
        toggler(piece, {70});
        looker("c", 2.5);
        looker("d", 2.0);
        // The toggler hides the board on frame 40 between a and b and shows it on 41, and hides
        // the piece on frame 70 after b.
        auto script = [](World& world, GameObject* b, Looker* again, Looker* moved, Looker* gone) -> Task {
            co_await Wait(0.5);
            b->SetActive(false);  // in the task phase: every ticker sees it in this frame
            co_await Wait(0.1);
            b->SetActive(true);
            co_await Wait(0.2);
            world.engine->RemoveTicker(again);
            again->Again = true;
            world.engine->AddTicker(again);  // listed still: it keeps its place and looks again
            world.Note("asked to look again");
            co_await Wait(0.5);
            world.engine->RemoveTicker(moved);  // gone from the list at the end of this frame
            co_await NextFrame();
            world.engine->AddTicker(moved);  // listed again: it ticks last
            world.Note("a listed again");
            co_await NextFrame();
            gone->Owner()->Destroy();
            b->SetActive(false);
            co_await NextFrame();
            b->SetActive(true);
        };
        w.engine->Tasks().Start(nullptr, script(w, board, lookers[2], lookers[0], lookers[3]));
        w.runner->RunFor(3);
        int ticks = 0;
        for (Looker* l : lookers)
            if (l != lookers[3]) ticks += l->Ticks;  // d's object is gone
        return std::make_tuple(w.log, w.engine->FrameCount() - w.engine->SkippedFrames(), ticks);
    };
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "frames skipped" : "every frame");
        const auto [plain, plainStepped, plainTicks] = play(false, skip);
        const auto [dozing, dozingStepped, dozingTicks] = play(true, skip);
        EXPECT_EQ(dozing, plain);
        EXPECT_EQ(dozingStepped, plainStepped);
        // What the log must show: a ticker's change wakes those after it at once, those before it
        // a frame later; a ticker asked again looks again; each is due once.
        auto at = [&](const std::string& what) {
            const auto it = std::find(plain.begin(), plain.end(), what);
            EXPECT_NE(it, plain.end()) << what << " in " << testing::PrintToString(plain);
            return it - plain.begin();
        };
        EXPECT_LT(at("b sees it hidden frame 40 time 0.666666701"), at("c sees it hidden frame 40 time 0.666666701"));
        EXPECT_LT(at("a sees it hidden frame 41 time 0.683333369"), at("b sees it shown frame 41 time 0.683333369"));
        at("a sees it shown frame 42 time 0.700000037");
        EXPECT_LT(at("asked to look again frame 48 time 0.800000042"), at("c sees it shown frame 48 time 0.800000042"));
        EXPECT_LT(at("c sees it hidden frame 70 time 1.16666673"), at("a sees it hidden frame 71 time 1.1833334"));
        // A ticker removed and listed again ticks last; a ticker whose object is gone, never.
        EXPECT_LT(at("a listed again frame 79 time 1.31666674"), at("c sees it hidden frame 80 time 1.3333334"));
        EXPECT_LT(at("c sees it hidden frame 80 time 1.3333334"), at("a sees it hidden frame 80 time 1.3333334"));
        EXPECT_EQ(std::count_if(plain.begin() + at("a listed again frame 79 time 1.31666674"), plain.end(),
                                [](const std::string& s) { return s.rfind("d ", 0) == 0; }),
                  0);
        at("b due frame 54 time 0.900000047");
        at("a due frame 132 time 2.20000011");
        at("c due frame 150 time 2.50000013");
        EXPECT_EQ(plain.size(), 33u) << testing::PrintToString(std::vector<std::string>(plain.begin() + 25, plain.end()));
        // The ticks that would do nothing are not called.
        if (skip) EXPECT_LT(dozingTicks, plainTicks);
        else EXPECT_LT(dozingTicks * 4, plainTicks) << dozingTicks << " of " << plainTicks;
    }
}

// Notes in its Tick whether the ticks of the frame have passed a mark.
class MarkWatcher : public Component {
public:
    std::vector<std::string>* Log = nullptr;
    std::string Name;
    uint64_t Mark = 0;
    void OnAttach() override { GetEngine().AddTicker(this); }
    void Tick(float, float) override { Log->push_back(Name + (GetEngine().TicksPassed(Mark) ? " past" : " before")); }
    int QuietTicks(float, int limit) const override { return limit; }
};

// A mark in the tickers' listing order is passed in a frame from the tick of the first ticker
// listed after it, or the end of the ticks, to the end of the frame, as a ticker listed there
// would know by its own tick; not in the frame's tasks, nor in frames jumped over, nor in the frame
// it was made in after that frame's ticks began. Before the first frame it counts as passed.
TEST(FrameSkipTest, AMarkAmongTheTickersIsPassedWhereATickerThereWouldHaveTicked) {
    World w(true);
    Engine& e = *w.engine;
    std::vector<std::string> log;
    auto watcher = [&](const std::string& name) {
        auto* m = e.CreateObject(name)->AddComponent<MarkWatcher>();
        m->Log = &log;
        m->Name = name;
        return m;
    };
    MarkWatcher* early = watcher("early");
    const uint64_t mark = e.TickerMark();
    MarkWatcher* late = watcher("late");
    early->Mark = late->Mark = mark;
    EXPECT_TRUE(e.TicksPassed(mark));
    auto task = [](Engine& engine, std::vector<std::string>& into, const uint64_t& m) -> Task {
        for (;;) {
            into.push_back(engine.TicksPassed(m) ? "task past" : "task before");
            co_await NextFrame();
        }
    };
    e.Tasks().Start(nullptr, task(e, log, mark));
    log.clear();
    w.runner->Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"task before", "early before", "late past"}));
    EXPECT_TRUE(e.TicksPassed(mark));
    // A mark made between frames is not passed in the frame that ended; one with no ticker after
    // it is passed once the ticks are over.
    const uint64_t last = e.TickerMark();
    EXPECT_FALSE(e.TicksPassed(last));
    late->Mark = last;
    log.clear();
    w.runner->Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"task before", "early before", "late before"}));
    EXPECT_TRUE(e.TicksPassed(last));
    e.SkipQuietFrames(2, 1 / 60.0f);
    EXPECT_FALSE(e.TicksPassed(mark));
}

// Right after a busy frame, the question how many frames are quiet tests each waiting condition
// once, in start order, as the coming frame's walk would, whatever order the tasks began to wait
// in, and stops at the first that holds.
TEST(FrameSkipTest, AfterABusyFrameTheWaitingConditionsAreTestedOnceInStartOrder) {
    World w(true);
    std::vector<std::string> tested;
    bool holds[3] = {false, false, false};
    auto waiter = [](World& world, std::vector<std::string>& log, bool& flag, std::string name, double first) -> Task {
        if (first > 0) co_await Wait(first);
        world.Note(name + " waits");
        auto condition = [&log, &flag, name] {
            log.push_back(name);
            return flag;
        };
        co_await Until(condition);
    };
    GameObject* o = w.engine->CreateObject("o");
    // Started a, b, c; waiting for their conditions from b, c, a on.
    w.engine->Tasks().Start(o, waiter(w, tested, holds[0], "a", 0.1));
    w.engine->Tasks().Start(o, waiter(w, tested, holds[1], "b", 0));
    w.engine->Tasks().Start(o, waiter(w, tested, holds[2], "c", 0.05));
    while (w.log.size() < 3) w.runner->Frame();
    ASSERT_EQ(w.log.back().rfind("a waits", 0), 0u) << w.log.back();
    tested.clear();
    EXPECT_EQ(w.engine->QuietFramesAhead(1 / 60.0f, 100), 100);
    EXPECT_EQ(tested, (std::vector<std::string>{"a", "b", "c"}));
    tested.clear();
    holds[1] = true;
    EXPECT_EQ(w.engine->QuietFramesAhead(1 / 60.0f, 100), 0);
    EXPECT_EQ(tested, (std::vector<std::string>{"a", "b"}));
    // The coming frame's walk tests them in the same order and resumes b.
    tested.clear();
    w.runner->Frame();
    EXPECT_EQ(tested, (std::vector<std::string>{"a", "b", "c"}));
}

// A clock that jumps over n frames at once holds the bits that adding the frame's step n times
// gives: from clocks that only ever added that step and from ones that did not, for the steps of
// common frame rates and odd ones, right at the size where the sums start to round and beyond.
TEST(FrameSkipTest, AClockJumpingOverFramesHoldsTheBitsOfAddingEachStep) {
    auto oneByOne = [](double from, float step, int n) {
        for (int i = 0; i < n; ++i) from += step;
        return from;
    };
    auto same = [&](double from, float step, int n) {
        const double jumped = AddSteps(from, step, n), added = oneByOne(from, step, n);
        return std::bit_cast<uint64_t>(jumped) == std::bit_cast<uint64_t>(added);
    };
    constexpr float kMin = std::numeric_limits<float>::min(), kMax = std::numeric_limits<float>::max();
    const float steps[] = {1.0f / 60, 1.0f / 30, 1.0f / 144, 0.1f, 0.75f, 1.0f, 3.0f, 1e-6f, 1e-30f, kMin,
                           std::numeric_limits<float>::denorm_min(), 1e30f, kMax, 0.0f, -1.0f / 60,
                           std::numeric_limits<float>::infinity()};
    const int counts[] = {0, 1, 3, 4, 5, 17, 60, 601, 40000};
    for (float step : steps) {
        // Clocks of this step alone (exact multiples of its last digit), nudged off them, others.
        std::vector<double> froms = {0.0, -0.0, 0.1, 1.0 / 3, -2.5, 7.0, 1e-300, 5e-324, -1e-310, 1e15, 0x1p52, 1e300,
                                     std::numeric_limits<double>::infinity()};
        for (int k : {1, 7, 1000, 123457}) {
            const double clock = oneByOne(0, step, k);
            froms.insert(froms.end(), {clock, -clock, std::nextafter(clock, 0.0), std::nextafter(clock, 1e308)});
        }
        // Just below, at and above the sum of 2^53 of its last digit after 100 more steps.
        const uint32_t exponent = (std::bit_cast<uint32_t>(step) >> 23) & 0xffu;
        if (step > 0 && exponent > 0 && exponent < 0xffu) {
            const double unit = std::ldexp(1.0, static_cast<int>(exponent) - 150);
            const double stepUnits = static_cast<double>(step) / unit;
            for (double m : {99.0, 100.0, 101.0, 0.5}) froms.push_back((0x1p53 - m * stepUnits) * unit);
        }
        for (double from : froms)
            for (int n : counts) EXPECT_TRUE(same(from, step, n)) << "from " << from << " step " << step << " n " << n;
    }
    // Steps of any size, from clocks that added them for a while.
    std::mt19937 random(7);
    for (int i = 0; i < 3000; ++i) {
        const uint32_t mantissa = random() & 0x7fffffu, exponent = 60 + random() % 130;
        const float step = std::bit_cast<float>(exponent << 23 | mantissa);
        const int k = static_cast<int>(random() % 5000), n = 4 + static_cast<int>(random() % 700);
        const double from = oneByOne(i % 3 == 0 ? 0.0 : static_cast<double>(step) * (random() % 97) / 13, step, k);
        EXPECT_TRUE(same(from, step, n)) << "from " << from << " step " << step << " n " << n;
    }
}

}  // namespace
