#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/EventActivityMeta.h"

namespace eng {
class UtcClock;
}

namespace m2 {

// The time state of one running event: its repeating cycle (an activity window of Duration,
// then a pause of Cooldown) and where the stored progress sits in it. Instants and durations in
// ticks (events/EventTicks.h).
class TimeDataController {
public:
    static constexpr int64_t kWalkLimit = 100 * 86'400 * 10'000'000LL;  // 100 days

    // `eventName` names the event in errors ("LevelUpEventNew"). An empty or missing start
    // reads as `now`. The update callback gets the new start as text, for the profile.
    TimeDataController(const EventActivityMeta& meta, const std::string& lastStartTime, int64_t now,
                       std::function<void(const std::string&)> cbUpdateData, std::string eventName);

    EventActivityMeta Meta;
    int64_t LastStart = 0;
    int64_t _LastStartTicks = 0;      // start of the current cycle, after the closest-cycle walk
    int64_t _RealLastStartTicks = 0;  // start of the cycle whose progress is stored
    std::string EventName;

    int64_t DurationTicks() const;
    int64_t CooldownTicks() const;
    int64_t ActivityEnd() const { return _LastStartTicks + DurationTicks(); }
    int64_t CycleEnd() const { return ActivityEnd() + CooldownTicks(); }

    bool IsActivityTime(int64_t now) const { return now < ActivityEnd(); }
    // The cycle whose progress is stored has ended.
    bool IsNewCycle(int64_t now) const { return now >= _RealLastStartTicks + DurationTicks() + CooldownTicks(); }
    // What is left of the activity window, rounded to whole seconds (halves to even).
    int64_t ActivityTimeRest(int64_t now) const;
    std::string ActivityTimeRestStr(int64_t now) const;

    // Moves the current cycle to the latest one that started before now (past 100 days away,
    // counting from exactly now - 100 days). Raises "<event>: a cycle of ... s" when
    // Duration + Cooldown is not positive: such a cycle never reaches now.
    void UpdateLastStartToClosestTime(int64_t now);
    // The current cycle becomes the stored one; the owner's record gets its start.
    void ResetData();

    // The start of an event started for the first time: now, or, with a start anchor, the
    // device's date at 00:00 (that reading taken as UTC) plus StartHourOfDay seconds.
    static int64_t NewTimeFromNow(const EventActivityMeta& meta, const eng::UtcClock& clock);
    // Raises the error of a cycle that is not positive.
    static void CheckCycle(const EventActivityMeta& meta, const std::string& eventName);

private:
    std::function<void(const std::string&)> _cbUpdateData;
};

}  // namespace m2
