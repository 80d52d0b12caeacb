#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace m2 {

// Whether an event's reward was taken in the stored cycle; the callback writes the owner's
// profile record.
class RewardDataController {
public:
    RewardDataController(bool collected, std::function<void(bool)> cb) : _collected(collected), _cb(std::move(cb)) {}

    bool Collected() const { return _collected; }
    void SetCollected(bool collected);
    void ResetData() { SetCollected(false); }

private:
    bool _collected;
    std::function<void(bool)> _cb;
};

// The tasks of an event in the stored cycle (levels won, for the level-up event); the callback
// writes the owner's profile record.
class TasksDataController {
public:
    TasksDataController(int done, int need, std::function<void(int)> cb) : TargetsDone(done), TargetsNeed(need), _cb(std::move(cb)) {}

    int TargetsDone;
    int TargetsNeed;

    void Add(int n);
    void ResetData();
    bool IsDone() const { return TargetsDone >= TargetsNeed; }

private:
    std::function<void(int)> _cb;
};

// One pending deadline of an event. Ticked every second: before its end it reports the time
// left (whole seconds, halves to even, in ticks), from its end on it fires its timeout with a
// zero duration, every tick, until its owner replaces or clears it.
class TimeoutData {
public:
    using Callback = std::function<void(int64_t duration)>;

    static std::shared_ptr<TimeoutData> Create(int64_t endTime, Callback onTime, Callback onTimeout);

    int64_t EndTime = 0;
    Callback CbOnTime;
    Callback CbOnTimeout;

    void Tick(int64_t now);
};

}  // namespace m2
