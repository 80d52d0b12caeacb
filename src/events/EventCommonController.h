#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "events/EventProgress.h"
#include "events/TimeDataController.h"

namespace eng {
class UtcClock;
}

namespace m2 {

// The decision engine of a cycled event (the level-up event, the special offer): on each
// evaluation it walks to the current cycle, grants a reward left from an ended cycle, resets
// the stored progress for a new cycle, and tells its owner what to show through six callbacks;
// its one deadline (the end of the window, or of the cycle) re-evaluates when it passes.
class EventCommonController {
public:
    using Callback = std::function<void()>;
    using TimeCallback = std::function<void(int64_t duration)>;

    struct Callbacks {
        Callback cbResetData;                        // a new cycle replaced the stored one
        Callback cbAddIcon_ShowPopUp;                // open for play in this window
        Callback cbForceCollect;                     // a new cycle starts with the old reward not taken
        Callback cbIconReadyWaitCollect_thenRemove;  // the tasks are done and the reward waits
        TimeCallback cbOnActivity_UpdateTime;        // every second of the window
        Callback cbOnActivityEnd_RemoveIcon;         // the window ended with nothing waiting
    };

    // Evaluates at once (walk, then Calc). `reward` and `tasks` may be null (an offer has no
    // tasks); they and `time` are the owner's and shared with it.
    EventCommonController(const eng::UtcClock& clock, std::shared_ptr<TimeDataController> time, std::shared_ptr<RewardDataController> reward,
                          std::shared_ptr<TasksDataController> tasks, Callbacks callbacks);

    void Calc();
    void Tick(int64_t now);

    bool HasUncollectedReward() const;
    bool IsEventActive() const;

    TimeDataController& Time() { return *_time; }
    // The pending deadline, or null.
    const TimeoutData* Timeout() const { return _timeout.get(); }
    // The pending deadline closes the whole cycle (not only the window).
    bool WaitsForCycleEnd() const { return _timeout && _timeoutIsCycle; }

private:
    void SetActivityTimer();
    void SetCycleTimer();
    void OnActivityTimeout();
    void OnCooldownTimeout();

    const eng::UtcClock* _clock;
    std::shared_ptr<TimeDataController> _time;
    std::shared_ptr<RewardDataController> _reward;
    std::shared_ptr<TasksDataController> _tasks;
    Callbacks _cb;
    std::shared_ptr<TimeoutData> _timeout;
    bool _timeoutIsCycle = false;
};

}  // namespace m2
