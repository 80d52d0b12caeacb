/*
 * Checks how an event's repeating cycle, an open window followed by a cooldown, is placed in time,
 * without starting a game. A test builds a TimeDataController from a duration and cooldown in
 * seconds and a now in ticks, and calls UpdateLastStartToClosestTime first where the current cycle
 * matters. The stored start and the walked one stay separate until ResetData joins them. The rest
 * covers the rounding of the time left and the choice of a first start.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "engine/Clock.h"
#include "events/EventTicks.h"
#include "events/TimeDataController.h"

using namespace m2;

namespace {

constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;

// A text that does not parse fails the test without stopping it, and the ticks returned then mean
// nothing.
int64_t At(const std::string& iso) {
    eng::UtcClock::TimePoint t;
    EXPECT_TRUE(eng::UtcClock::ParseIso(iso, t)) << iso;
    return ticks::Of(t);
}

EventActivityMeta Cycle(int64_t duration, int64_t cooldown) {
    EventActivityMeta m;
    m.Duration = duration;
    m.Cooldown = cooldown;
    return m;
}

TimeDataController Time(const EventActivityMeta& meta, const std::string& start, int64_t now) {
    return TimeDataController(meta, start, now, nullptr, "LevelUpEventNew");
}

TEST(EventTimeTest, TheWalkLandsOnTheLatestCycleStartedBeforeNow) {
    const std::string start = "2027-01-01T00:00:00Z";
    const EventActivityMeta twoDaysOneOff = Cycle(2 * kDay, kDay);  // a cycle of 3 days
    struct Case {
        const char* what;
        EventActivityMeta meta;
        std::string now;
        std::string current;
    };
    // The 3.5 cycles are 10.5 days: three whole cycles, 9 days, lead from the 1st to the 10th. On
    // an exact boundary the earlier cycle wins, so 9 days give the 7th. 100 days hold 33 whole
    // cycles, 99 days, so the far cases land one day before now: 2027-01-21T06:00 plus 99 days is
    // 2027-04-30T06:00.
    const Case cases[] = {
        {"inside the first window", twoDaysOneOff, "2027-01-02T10:00:00Z", "2027-01-01T00:00:00Z"},
        {"3.5 cycles later, in the fourth cycle's window", twoDaysOneOff, "2027-01-11T12:00:00Z", "2027-01-10T00:00:00Z"},
        {"at the very end of a cycle: that cycle still", twoDaysOneOff, "2027-01-04T00:00:00Z", "2027-01-01T00:00:00Z"},
        {"at the end of the third cycle", twoDaysOneOff, "2027-01-10T00:00:00Z", "2027-01-07T00:00:00Z"},
        {"one second into the next cycle", twoDaysOneOff, "2027-01-04T00:00:01Z", "2027-01-04T00:00:00Z"},
        {"a start still ahead stays", twoDaysOneOff, "2026-12-30T00:00:00Z", "2027-01-01T00:00:00Z"},
        // 120 days on: the phase restarts at now - 100 days (2027-01-21T06:00), then whole cycles.
        {"past 100 days, counted from now - 100 days", twoDaysOneOff, "2027-05-01T06:00:00Z", "2027-04-30T06:00:00Z"},
        {"exactly 100 days keeps the stored phase", twoDaysOneOff, "2027-04-11T00:00:00Z", "2027-04-10T00:00:00Z"},
        {"a second more takes the phase of now - 100 days", twoDaysOneOff, "2027-04-11T00:00:01Z", "2027-04-10T00:00:01Z"},
        {"no cooldown: one window after another", Cycle(kDay, 0), "2027-01-03T05:00:00Z", "2027-01-03T00:00:00Z"},
    };
    for (const Case& c : cases) {
        const int64_t now = At(c.now);
        TimeDataController t = Time(c.meta, start, now);
        t.UpdateLastStartToClosestTime(now);
        EXPECT_EQ(ticks::Text(t._LastStartTicks), c.current) << c.what;
        // The stored cycle does not move with the walk.
        EXPECT_EQ(t._RealLastStartTicks, At(start)) << c.what;
    }
}

TEST(EventTimeTest, WindowAndNewCycleFollowTheCurrentAndTheStoredCycle) {
    const EventActivityMeta meta = Cycle(2 * kDay, kDay);
    struct Case {
        std::string now;
        bool activity;
        bool newCycle;
    };
    const Case cases[] = {
        {"2027-01-02T23:59:59Z", true, false},  // the window's last second
        {"2027-01-03T00:00:00Z", false, false},  // its end: the cooldown
        {"2027-01-04T00:00:00Z", false, true},   // the cycle's end closes the stored cycle
        {"2027-01-05T00:00:00Z", true, true},    // the next window
    };
    for (const Case& c : cases) {
        const int64_t now = At(c.now);
        TimeDataController t = Time(meta, "2027-01-01T00:00:00Z", now);
        // IsActivityTime follows the walked cycle and IsNewCycle the stored one. On the 4th at
        // 00:00 the walk still stays on the cycle of the 1st, whose window closed on the 3rd,
        // while the stored cycle already counts as over.
        t.UpdateLastStartToClosestTime(now);
        EXPECT_EQ(t.IsActivityTime(now), c.activity) << c.now;
        EXPECT_EQ(t.IsNewCycle(now), c.newCycle) << c.now;
    }
}

TEST(EventTimeTest, ResetMakesTheCurrentCycleTheStoredOneAndWritesItsStart) {
    std::string written;
    const int64_t now = At("2027-01-11T12:00:00Z");
    TimeDataController t(Cycle(2 * kDay, kDay), "2027-01-01T00:00:00Z", now, [&](const std::string& s) { written = s; }, "LevelUpEventNew");
    t.UpdateLastStartToClosestTime(now);
    ASSERT_TRUE(t.IsNewCycle(now));
    // The walk has to come first: it put the current start on the 10th, which is what gets
    // written. Both ends follow from it, two days of window to the 12th and one of cooldown to the
    // 13th.
    t.ResetData();
    EXPECT_EQ(written, "2027-01-10T00:00:00Z");
    EXPECT_FALSE(t.IsNewCycle(now));
    EXPECT_EQ(ticks::Text(t.ActivityEnd()), "2027-01-12T00:00:00Z");
    EXPECT_EQ(ticks::Text(t.CycleEnd()), "2027-01-13T00:00:00Z");
}

TEST(EventTimeTest, AnEmptyStartReadsAsNow) {
    const int64_t now = At("2027-01-11T12:00:00Z");
    EXPECT_EQ(Time(Cycle(kDay, kDay), "", now).LastStart, now);
}

TEST(EventTimeTest, RemainingTimeIsRoundedToWholeSecondsHalvesToEven) {
    const EventActivityMeta meta = Cycle(2 * kDay, kDay);
    const int64_t end = At("2027-01-03T00:00:00Z");
    struct Case {
        int64_t before;  // ticks before the window's end
        std::string text;
    };
    // Above 3600 s the text gains hours, which are not split into days: 90'061 s is 25 h, 1 min
    // and 1 s. Halves go to the even second, so 2.5 s reads 2 and 3.5 s reads 4, while one tick
    // above 2.5 s already reads 3.
    const Case cases[] = {
        {ticks::FromSeconds(kHour), "60:00"},            // one hour is not more than an hour
        {ticks::FromSeconds(kHour + 1), "1:00:01"},
        {ticks::FromSeconds(90'061), "25:01:01"},        // hours beyond a day
        {ticks::FromSeconds(59), "0:59"},
        {25'000'000, "0:02"},                            // 2.5 s
        {35'000'000, "0:04"},                            // 3.5 s
        {25'000'001, "0:03"},
        {-ticks::FromSeconds(5), "0:00"},                // past the end
    };
    for (const Case& c : cases) {
        // No walk is needed: each now, from 25:01:01 before the window's end to 5 s after it, lies
        // in the stored cycle.
        TimeDataController t = Time(meta, "2027-01-01T00:00:00Z", end - c.before);
        EXPECT_EQ(t.ActivityTimeRestStr(end - c.before), c.text) << c.before;
    }
    EXPECT_EQ(ticks::RoundToSeconds(25'000'000), 2);
    EXPECT_EQ(ticks::RoundToSeconds(35'000'000), 4);
    EXPECT_EQ(ticks::RoundToSeconds(-25'000'000), -2);
}

TEST(EventTimeTest, ACycleOfNoLengthIsAnErrorNamingTheEvent) {
    const int64_t now = At("2027-01-11T12:00:00Z");
    for (const EventActivityMeta& meta : {Cycle(0, 0), Cycle(-100, 50)}) {
        TimeDataController t = Time(meta, "2027-01-01T00:00:00Z", now);
        // The controller is built outside ErrorOf: the constructor accepts such a cycle, and the
        // walk is what refuses it.
        const std::string error = testsupport::ErrorOf([&] { t.UpdateLastStartToClosestTime(now); });
        EXPECT_NE(error.find("LevelUpEventNew"), std::string::npos) << error;
        EXPECT_NE(error.find("longer than zero"), std::string::npos) << error;
    }
}

TEST(EventTimeTest, AFirstStartIsNowOrTheDevicesMidnightPlusTheAnchor) {
    eng::UtcClock clock;
    clock.Set(eng::UtcClock::TimePoint{std::chrono::seconds{1'800'000'000}});  // 2027-01-15T08:00:00Z
    EventActivityMeta any = Cycle(kDay, 0);
    any.StartDayOfWeek = StartDayOfWeek::None;
    any.StartHourOfDay = -1;
    EXPECT_EQ(ticks::Text(TimeDataController::NewTimeFromNow(any, clock)), "2027-01-15T08:00:00Z");

    EventActivityMeta anchored = Cycle(kDay, 0);
    anchored.StartDayOfWeek = StartDayOfWeek::None;
    // Counted in seconds after midnight, despite the name; the -1 above means no anchor.
    anchored.StartHourOfDay = 10 * kHour;
    struct Case {
        // Seconds added to UTC to find the local date: 08:00 plus 17 h is 01:00 on the 16th, minus
        // 10 h is 22:00 on the 14th. The start is not held back to now: with no offset it lies 2 h
        // ahead.
        int64_t offset;
        std::string start;
    };
    // The device's date at 00:00, read as UTC: at 08:00 UTC it is already the 16th in Tokyo,
    // still the 14th in Honolulu.
    for (const Case& c : {Case{0, "2027-01-15T10:00:00Z"}, Case{+17 * kHour, "2027-01-16T10:00:00Z"}, Case{-10 * kHour, "2027-01-14T10:00:00Z"}}) {
        clock.SetLocalOffset(c.offset);
        EXPECT_EQ(ticks::Text(TimeDataController::NewTimeFromNow(anchored, clock)), c.start) << c.offset;
    }
}

}  // namespace
