/*
 * Checks the texts made from durations, the stored form of a point in time, and the timer that
 * drives per-second and per-minute callbacks. The timer runs as a task tied to a scene component,
 * so the tests move the fixture's clock and then step frames to let it tick. Moving the clock
 * alone calls nothing, and stepping with a still clock adds no tick.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/Error.h"
#include "meta/Timer.h"

using namespace m2;

namespace {

TEST(TimeTextTest, FormatTime) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // Up to and including 3600 s the text is minutes and seconds. Above that it is hours and
    // minutes, so 3601 gives "1:00" and 3660 gives "1:01". From 86400 s only whole days are shown,
    // and negative input reads as zero.
    for (const Case& c : {Case{0, "0:00"}, Case{59, "0:59"}, Case{61, "1:01"}, Case{1800, "30:00"}, Case{3599, "59:59"},
                          Case{3600, "60:00"}, Case{3601, "1:00"}, Case{3660, "1:01"}, Case{86399, "23:59"},
                          Case{86400, "> 1d"}, Case{2 * 86400, "> 2d"}, Case{2 * 86400 + 86399, "> 2d"}, Case{-5, "0:00"}})
        EXPECT_EQ(FormatTime(Duration{c.seconds}), c.text) << c.seconds << " s";
}

TEST(TimeTextTest, FormatTimeFull) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    // The full form keeps the seconds and lets hours run past a day: 90061 = 25 * 3600 + 60 + 1,
    // which gives "25:01:01".
    for (const Case& c : {Case{0, "0:00"}, Case{59, "0:59"}, Case{3600, "60:00"}, Case{3601, "1:00:01"}, Case{86400, "24:00:00"},
                          Case{90061, "25:01:01"}, Case{-1, "0:00"}})
        EXPECT_EQ(FormatTimeFull(Duration{c.seconds}), c.text) << c.seconds << " s";
}

TEST(TimeTextTest, StoredTimesReadBackToTheSecondAndEmptyReadsAsNow) {
    const DateTime now{std::chrono::seconds{1'800'000'000}};
    const DateTime t = now + Duration{12345};
    EXPECT_EQ(ParseDateTime(DateTimeText(t), now), t);
    EXPECT_EQ(ParseDateTime("", now), now);
    EXPECT_EQ(ParseDateTime("not a time", now), now);
    // Month 13 has the right shape but is no date, so the fallback is returned as for other
    // unreadable text.
    EXPECT_EQ(ParseDateTime("2027-13-01T00:00:00Z", now), now);
}

class TimerTest : public testsupport::EngineFixture {
protected:
    // `_mono` is declared before `T`, so the component exists when the timer is bound to it.
    TimerTest() : _mono(E().CreateObject("clock")->AddComponent<eng::Component>()), T(*_mono) {
        T.OnSecond = [this](DateTime now) { Seconds.push_back(now.time_since_epoch().count()); };
    }
    eng::Component* _mono;
    Timer T;
    std::vector<int64_t> Seconds;
};

TEST_F(TimerTest, TicksAtMostOncePerFrameAndASecondApart) {
    const int64_t t0 = E().Clock().NowSeconds();
    T.Start();
    EXPECT_EQ(Seconds, std::vector<int64_t>{t0});  // the first tick runs at start
    Step(10);
    EXPECT_EQ(Seconds.size(), 1u);  // the wall clock did not move
    MoveClock(1);
    Step(3);
    EXPECT_EQ(Seconds, (std::vector<int64_t>{t0, t0 + 1}));
    // A long gap is one tick: listeners catch up from the time they are given.
    MoveClock(7200);
    // The clock has moved 1 + 7200 s since the start, and one call carries t0 + 7201 instead of
    // 7200 calls.
    Step();
    EXPECT_EQ(Seconds, (std::vector<int64_t>{t0, t0 + 1, t0 + 7201}));
    EXPECT_EQ(T.Now().time_since_epoch().count(), t0 + 7201);

    T.Stop();
    MoveClock(5);
    Step();
    EXPECT_EQ(Seconds.size(), 3u);
    // The clock moved 5 s while the timer was stopped, so a tick is already due and Start() runs
    // it without a frame.
    T.Start();  // a restarted timer ticks when a tick is due
    EXPECT_EQ(Seconds.size(), 4u);
}

TEST_F(TimerTest, TheMinuteTickComesEveryTenSeconds) {
    int minutes = 0;
    T.OnMinute = [&](DateTime) { ++minutes; };
    T.Start();
    for (int s = 0; s < 25; ++s) {
        MoveClock(1);
        Step();
    }
    // One tick at start plus one for each of the 25 steps.
    EXPECT_EQ(Seconds.size(), 26u);
    EXPECT_EQ(minutes, 3);  // at 0, 10 and 20 s
}

TEST_F(TimerTest, TheTaskEndsWithItsOwnerOrItsTimer) {
    T.Start();
    // Destroying the owner ends the running task, and a timer without its owner refuses to start
    // again.
    _mono->Owner()->Destroy();
    EXPECT_FALSE(T.Running());
    EXPECT_THROW(T.Start(), eng::Error);

    auto* other = E().CreateObject("other")->AddComponent<eng::Component>();
    {
        Timer shortLived(*other);
        shortLived.Start();
        // The count of 1 also shows that the first timer's task is gone. Leaving the scope then
        // ends this one through the timer's destructor.
        EXPECT_EQ(E().Tasks().RunningCount(), 1u);
    }
    EXPECT_EQ(E().Tasks().RunningCount(), 0u);
}

TEST_F(TimerTest, TimeLeftCountsWholeElapsedSeconds) {
    const DateTime now = E().Clock().Now();
    EXPECT_EQ(T.CalcTimeRest(now - Duration{100}, Duration{1800}), Duration{1700});
    // A start 60 s in the future counts as -60 s elapsed, so 1800 + 60 = 1860 s are left.
    EXPECT_EQ(T.CalcTimeRest(now + Duration{60}, Duration{1800}), Duration{1860});  // a clock moved back delays
    // Without a duration the call returns the time elapsed since the start.
    EXPECT_EQ(T.CalcTimeRest(now - Duration{42}), Duration{42});
}

}  // namespace
