/*
 * Works out where an event's repeating cycle stands at a given instant. The constructor parses the
 * stored start into three fields; UpdateLastStartToClosestTime then moves only _LastStartTicks
 * forward, so IsNewCycle can still measure from the cycle the progress belongs to. ResetData
 * brings the fields back together and hands the new start to the callback.
 */
#include "events/TimeDataController.h"

#include "engine/Error.h"
#include "events/EventTicks.h"

namespace m2 {

TimeDataController::TimeDataController(const EventActivityMeta& meta, const std::string& lastStartTime, int64_t now,
                                       std::function<void(const std::string&)> cbUpdateData, std::string eventName)
    : Meta(meta), EventName(std::move(eventName)), _cbUpdateData(std::move(cbUpdateData)) {
    LastStart = ticks::Parse(lastStartTime, now);
    _LastStartTicks = LastStart;
    _RealLastStartTicks = LastStart;
}

int64_t TimeDataController::DurationTicks() const { return ticks::FromSeconds(Meta.Duration); }
int64_t TimeDataController::CooldownTicks() const { return ticks::FromSeconds(Meta.Cooldown); }

// Turns negative once the window has closed, as nothing here clamps it at zero.
int64_t TimeDataController::ActivityTimeRest(int64_t now) const { return ticks::FromSeconds(ticks::RoundToSeconds(ActivityEnd() - now)); }

std::string TimeDataController::ActivityTimeRestStr(int64_t now) const { return FormatTimeFull(ticks::ToDuration(ActivityTimeRest(now))); }

void TimeDataController::CheckCycle(const EventActivityMeta& meta, const std::string& eventName) {
    const int64_t cycle = meta.Duration + meta.Cooldown;
    if (cycle <= 0)
        throw eng::Error(eventName + ": a cycle of " + std::to_string(cycle) + " s (Duration " + std::to_string(meta.Duration) +
                         " + Cooldown " + std::to_string(meta.Cooldown) + "); an event's cycle must be longer than zero");
}

void TimeDataController::UpdateLastStartToClosestTime(int64_t now) {
    // Has to run first: a cycle of zero would reach the division below.
    CheckCycle(Meta, EventName);
    const int64_t cycle = DurationTicks() + CooldownTicks();
    // Past the limit the old phase is dropped: a 7-day cycle then walks 14 cycles from now - 100
    // days and starts 2 days before now.
    const int64_t from = now - LastStart > kWalkLimit ? now - kWalkLimit : LastStart;
    // The latest from + k * cycle (k >= 0) still before now; `from` itself when even one cycle
    // reaches now. An instant that closes a cycle still belongs to it.
    if (from + cycle >= now) {
        _LastStartTicks = from;
        return;
    }
    // Division rounded up, less one. With from 0 and a cycle of 10, now 25 gives 34 / 10 - 1 = 2
    // and a start of 20, while now 20 gives 29 / 10 - 1 = 1 and a start of 10.
    const int64_t k = (now - from + cycle - 1) / cycle - 1;
    _LastStartTicks = from + k * cycle;
}

void TimeDataController::ResetData() {
    LastStart = _LastStartTicks;
    _RealLastStartTicks = _LastStartTicks;
    if (_cbUpdateData) _cbUpdateData(ticks::Text(LastStart));
}

int64_t TimeDataController::NewTimeFromNow(const EventActivityMeta& meta, const eng::UtcClock& clock) {
    if (meta.IsAnyStartTime()) return ticks::Now(clock);
    // This may lie ahead of now; the walk then leaves it alone, because from + cycle already
    // reaches now.
    return ticks::LocalMidnightAsUtc(clock) + ticks::FromSeconds(meta.StartHourOfDay);
}

}  // namespace m2
