/*
 * Keeps an event's reward flag, task count and deadline, and reports through callbacks that may be
 * empty.
 */
#include "events/EventProgress.h"

#include "events/EventTicks.h"

namespace m2 {

void RewardDataController::SetCollected(bool collected) {
    _collected = collected;
    if (_cb) _cb(collected);
}

void TasksDataController::Add(int n) {
    TargetsDone += n;
    if (_cb) _cb(TargetsDone);
}

void TasksDataController::ResetData() {
    TargetsDone = 0;
    if (_cb) _cb(0);
}

std::shared_ptr<TimeoutData> TimeoutData::Create(int64_t endTime, Callback onTime, Callback onTimeout) {
    auto t = std::make_shared<TimeoutData>();
    t->EndTime = endTime;
    t->CbOnTime = std::move(onTime);
    t->CbOnTimeout = std::move(onTimeout);
    return t;
}

void TimeoutData::Tick(int64_t now) {
    // The end itself already counts as passed.
    if (now >= EndTime) {
        if (CbOnTimeout) CbOnTimeout(0);
    } else if (CbOnTime) {
        // With 90.4 seconds left the callback gets exactly 90 seconds in ticks.
        CbOnTime(ticks::FromSeconds(ticks::RoundToSeconds(EndTime - now)));
    }
}

}  // namespace m2
