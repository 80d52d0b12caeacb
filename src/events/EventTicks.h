#pragma once
#include <cstdint>
#include <string>

#include "meta/Timer.h"

namespace eng {
class UtcClock;
}

namespace m2 {

// The live events count time in ticks of 100 ns since 0001-01-01 00:00:00 UTC; durations are
// tick counts. The configuration gives whole seconds.
namespace ticks {

inline constexpr int64_t PerSecond = 10'000'000;
inline constexpr int64_t PerDay = 86'400 * PerSecond;
// 1970-01-01 00:00:00 UTC.
inline constexpr int64_t UnixEpoch = 621'355'968'000'000'000;

constexpr int64_t FromSeconds(int64_t seconds) { return seconds * PerSecond; }
inline int64_t Of(DateTime t) { return UnixEpoch + FromSeconds(t.time_since_epoch().count()); }
// The instant, cut to its whole second.
DateTime ToDateTime(int64_t instant);
int64_t Now(const eng::UtcClock& clock);

// A duration in whole seconds, rounded to the nearest, halves to the even second (2.5 s is 2 s,
// 3.5 s is 4 s).
int64_t RoundToSeconds(int64_t duration);
// The rounded duration as the icons and pop-ups count it down.
Duration ToDuration(int64_t duration);

// Instants as the profile stores them (to the second); an empty or unreadable text reads as now.
std::string Text(int64_t instant);
int64_t Parse(const std::string& text, int64_t now);

// 00:00 of the UTC date of the instant.
int64_t UtcMidnight(int64_t instant);
// 00:00 of the device's local date at that instant, that clock reading taken as a UTC instant.
int64_t LocalMidnightAsUtc(const eng::UtcClock& clock);

}  // namespace ticks
}  // namespace m2
