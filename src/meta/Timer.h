#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Clock.h"
#include "engine/Scene.h"
#include "engine/Task.h"

namespace m2 {

using DateTime = eng::UtcClock::TimePoint;
using Duration = std::chrono::seconds;

// "> 2d" from one day on, "h:mm" above one hour, "m:ss" up to it. Below zero reads as 0:00.
std::string FormatTime(Duration d);
// "h:mm:ss" above one hour (hours may exceed 23), "m:ss" up to it.
std::string FormatTimeFull(Duration d);

// Date-times as the profile stores them: read back to the same second. An empty text, and
// one that cannot be read (logged), read as `now`: losing a timer is better than a game that
// cannot start.
std::string DateTimeText(DateTime t);
DateTime ParseDateTime(const std::string& text, DateTime now);

// A per-second clock on the engine's UTC clock. Its frame task, owned by a scene component,
// fires OnSecond at most once per frame and at least a second apart: after a long gap it fires
// once, so listeners catch up from the time they are given. OnMinute fires every 10 s.
// Listeners must not destroy the timer from inside a call.
class Timer {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;  // one tick is 100 ns

    explicit Timer(eng::Component& owner);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    std::function<void(DateTime)> OnSecond;
    std::function<void(DateTime)> OnMinute;
    int64_t NextSecUpdateTicks = 0;
    int64_t NextMinUpdateTicks = 0;

    // Reads the time, stops a running task and starts the frame task, which runs its first
    // step (and so a first OnSecond) at once.
    void Start();
    void Stop();
    bool Running() const { return _task.IsRunning(); }

    DateTime Now() const { return _now; }
    // The current UTC time, read now.
    DateTime NowTime() const { return _clock->Now(); }
    // What is left of restoreTime after the whole seconds elapsed since lastUpdateTime.
    Duration CalcTimeRest(DateTime lastUpdateTime, Duration restoreTime) const;
    // The whole seconds elapsed since endTime (negative before it).
    Duration CalcTimeRest(DateTime endTime) const;

    static int64_t Ticks(DateTime t) { return t.time_since_epoch().count() * TicksPerSecond; }

private:
    eng::Task Run();

    eng::Handle<eng::Component> _owner;
    eng::UtcClock* _clock;
    eng::TaskRef _task;
    DateTime _now{};
};

}  // namespace m2
