#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Json.h"

namespace m2 {

class MetagameEventsSystem;

// An event as a designer reads it at an instant: whether it is locked, open (its icon counts
// down), ready (a reward waits), collected (bought or taken in this window) or closed (outside
// its window, nothing waiting); its current cycle; the icon's countdown; its task counter.
struct EventState {
    std::string Id;  // "levelUp", "firstOffer", "specialOffer", "challenge"
    std::string State;
    std::optional<int64_t> CycleStart, ActivityEnd, CycleEnd;  // ticks
    std::optional<std::string> Remaining;
    int Done = 0, Need = 0;
};

// The four events of a running events system at `now` (ticks), in that order.
std::vector<EventState> ReadEventStates(const MetagameEventsSystem& events, int64_t now);

// {"id", "state", "cycleStart", "activityEnd", "cycleEnd", "remaining", "done", "need"}, the
// times as ISO 8601 UTC text or null.
Json ToJson(const EventState& state);

}  // namespace m2
