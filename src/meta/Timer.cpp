/*
 * Formats durations for display, converts date-times to and from profile text, and runs a
 * coroutine that polls a UTC clock each frame and calls listeners when their next tick is due.
 * Start hands the coroutine to the owning component and keeps the task reference that Stop uses.
 */
#include "meta/Timer.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/Error.h"
#include "engine/Log.h"

namespace m2 {

namespace {

std::string TwoDigits(long long v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02lld", v);
    return buf;
}

}  // namespace

std::string FormatTime(Duration d) {
    const long long total = std::max<long long>(d.count(), 0);
    // Part days are dropped: 100000 s reads "> 1d".
    if (total >= 86400) return "> " + std::to_string(total / 86400) + "d";
    // Exactly 3600 s fails this test and reads "60:00" below; 3661 s reads "1:01".
    if (total > 3600) return std::to_string(total / 3600) + ":" + TwoDigits(total % 3600 / 60);
    return std::to_string(total / 60) + ":" + TwoDigits(total % 60);
}

std::string FormatTimeFull(Duration d) {
    const long long total = std::max<long long>(d.count(), 0);
    if (total > 3600) return std::to_string(total / 3600) + ":" + TwoDigits(total % 3600 / 60) + ":" + TwoDigits(total % 60);
    return std::to_string(total / 60) + ":" + TwoDigits(total % 60);
}

std::string DateTimeText(DateTime t) { return eng::UtcClock::ToIso(t); }

DateTime ParseDateTime(const std::string& text, DateTime now) {
    if (text.empty()) return now;
    DateTime t;
    if (eng::UtcClock::ParseIso(text, t)) return t;
    eng::Log::Warning("Unreadable date-time \"" + text + "\" in the profile; counting from now");
    return now;
}

Timer::Timer(eng::Component& owner) : _owner(&owner), _clock(&owner.GetEngine().Clock()) {}

Timer::~Timer() { Stop(); }

void Timer::Start() {
    _now = _clock->Now();
    // The old loop goes first, so two loops never drive the same callbacks.
    Stop();
    eng::Component* owner = _owner.Get();
    if (!owner) throw eng::Error("Timer: its owner was destroyed");
    _task = owner->StartTask(Run());
}

void Timer::Stop() { _task.Stop(); }

// Goes negative once the time is up: 30 s to restore and 40 s elapsed give -10.
Duration Timer::CalcTimeRest(DateTime lastUpdateTime, Duration restoreTime) const {
    return restoreTime - std::chrono::duration_cast<Duration>(NowTime() - lastUpdateTime);
}

Duration Timer::CalcTimeRest(DateTime endTime) const { return std::chrono::duration_cast<Duration>(NowTime() - endTime); }

eng::Task Timer::Run() {
    for (;;) {
        _now = _clock->Now();
        // The clock counts whole seconds, so "due" includes the very second the tick was set for.
        while (Ticks(_now) >= NextSecUpdateTicks) {
            // Copies: a listener may replace the callbacks while it runs.
            if (auto onSecond = OnSecond) onSecond(_now);
            // Counted from the current time and not from the missed due time, which folds a long
            // gap into one call.
            NextSecUpdateTicks = Ticks(_now) + TicksPerSecond;
            // Checked only when a second is due; without a listener its due time stays put.
            if (OnMinute && Ticks(_now) >= NextMinUpdateTicks) {
                auto onMinute = OnMinute;
                onMinute(_now);
                NextMinUpdateTicks = Ticks(_now) + 10 * TicksPerSecond;
            }
            _now = _clock->Now();
        }
        co_await eng::NextFrame();
    }
}

}  // namespace m2
