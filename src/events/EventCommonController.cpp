/*
 * Decides what a cycled event shows and when to decide again. Calc moves the time data to the
 * current cycle, picks one branch from the window, the stored cycle and the reward, and each
 * branch leaves one deadline pending. Tick, fed from outside, fires that deadline: the window's
 * end switches to waiting for the cycle's end, and the cycle's end runs Calc again. Time, reward
 * and task data are shared with the owner, so changes made there count at the next evaluation.
 */
#include "events/EventCommonController.h"

#include "engine/Log.h"
#include "events/EventTicks.h"

namespace m2 {
namespace {
void Call(const EventCommonController::Callback& cb) {
    if (cb) cb();
}
}  // namespace

EventCommonController::EventCommonController(const eng::UtcClock& clock, std::shared_ptr<TimeDataController> time,
                                             std::shared_ptr<RewardDataController> reward, std::shared_ptr<TasksDataController> tasks,
                                             Callbacks callbacks)
    : _clock(&clock), _time(std::move(time)), _reward(std::move(reward)), _tasks(std::move(tasks)), _cb(std::move(callbacks)) {
    _time->UpdateLastStartToClosestTime(ticks::Now(*_clock));
    // The callbacks can run from inside this constructor, before the owner has stored a pointer to
    // the new object.
    Calc();
}

// Without tasks nothing can wait; with tasks but no reward object, finished tasks count as
// waiting.
bool EventCommonController::HasUncollectedReward() const { return _tasks && _tasks->IsDone() && !(_reward && _reward->Collected()); }

bool EventCommonController::IsEventActive() const {
    return _time->IsActivityTime(ticks::Now(*_clock)) && (!_tasks || !_tasks->IsDone());
}

void EventCommonController::Calc() {
    const int64_t now = ticks::Now(*_clock);
    TimeDataController& time = *_time;
    time.UpdateLastStartToClosestTime(now);
    // Read before the resets below, which clear both the task count and the collected flag it
    // depends on.
    const bool uncollected = HasUncollectedReward();
    eng::Log::Info(time.EventName + ": now " + ticks::Text(now) + ", cycle " + ticks::Text(time._LastStartTicks) + " (stored " +
                   ticks::Text(time._RealLastStartTicks) + "), window ends " + ticks::Text(time.ActivityEnd()) + ", cycle ends " +
                   ticks::Text(time.CycleEnd()) + (time.IsActivityTime(now) ? ", open" : ", closed") +
                   (time.IsNewCycle(now) ? ", new cycle" : "") + (uncollected ? ", reward waiting" : "") +
                   (_reward && _reward->Collected() ? ", collected" : ""));
    if (time.IsActivityTime(now)) {
        if (time.IsNewCycle(now)) {
            // The old cycle's reward is granted before its progress goes.
            if (uncollected) Call(_cb.cbForceCollect);
            time.ResetData();
            if (_tasks) _tasks->ResetData();
            if (_reward) _reward->ResetData();
            Call(_cb.cbResetData);
            Call(_cb.cbAddIcon_ShowPopUp);
            SetActivityTimer();
        } else if (uncollected) {
            Call(_cb.cbIconReadyWaitCollect_thenRemove);
            // The cycle's deadline is used although the window is open, so the window's end does
            // not touch the waiting icon.
            SetCycleTimer();
        } else if (_reward && _reward->Collected()) {
            SetCycleTimer();  // nothing shows until the next cycle
        } else {
            Call(_cb.cbAddIcon_ShowPopUp);
            SetActivityTimer();
        }
    } else {
        if (uncollected) Call(_cb.cbIconReadyWaitCollect_thenRemove);
        SetCycleTimer();
    }
}

void EventCommonController::SetActivityTimer() {
    const int64_t end = _time->ActivityEnd();
    // Keeping an equal deadline lets Calc run repeatedly without rebuilding it. The kind is
    // compared too, since both kinds can end at the same tick.
    if (_timeout && !_timeoutIsCycle && _timeout->EndTime == end) return;
    _timeout = TimeoutData::Create(
        end,
        [this](int64_t rest) {
            if (_cb.cbOnActivity_UpdateTime) _cb.cbOnActivity_UpdateTime(rest);
        },
        [this](int64_t) { OnActivityTimeout(); });
    _timeoutIsCycle = false;
}

// A window deadline is replaced by the cycle's even when both end at once (no cooldown): the
// cycle deadline then starts the next cycle instead of the window's end repeating forever.
void EventCommonController::SetCycleTimer() {
    const int64_t end = _time->CycleEnd();
    if (_timeout && _timeoutIsCycle && _timeout->EndTime == end) return;
    _timeout = TimeoutData::Create(end, nullptr, [this](int64_t) { OnCooldownTimeout(); });
    _timeoutIsCycle = true;
}

void EventCommonController::OnActivityTimeout() {
    // The fired deadline would fire again on the next tick if it were not replaced here.
    SetCycleTimer();
    if (!HasUncollectedReward()) Call(_cb.cbOnActivityEnd_RemoveIcon);
}

void EventCommonController::OnCooldownTimeout() {
    // Cleared first, so the equal-end test in SetCycleTimer cannot keep the deadline that has just
    // fired.
    _timeout.reset();
    Calc();
}

// The local pointer keeps the deadline and its running callback alive until its Tick returns, even
// when _timeout is replaced or reset meanwhile.
void EventCommonController::Tick(int64_t now) {
    // A deadline may replace itself while it fires.
    if (std::shared_ptr<TimeoutData> t = _timeout) t->Tick(now);
}

}  // namespace m2
