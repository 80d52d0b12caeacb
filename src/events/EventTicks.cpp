/*
 * Converts between ticks and date-times in whole seconds, rounding instants down and durations to
 * the nearest second.
 */
#include "events/EventTicks.h"

#include "engine/Clock.h"

namespace m2::ticks {
namespace {
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // Division truncates toward zero, so -7 / 2 gives -3 and is lowered to -4.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
}  // namespace

DateTime ToDateTime(int64_t instant) { return DateTime{std::chrono::seconds{FloorDiv(instant - UnixEpoch, PerSecond)}}; }

int64_t Now(const eng::UtcClock& clock) { return Of(clock.Now()); }

int64_t RoundToSeconds(int64_t duration) {
    int64_t whole = FloorDiv(duration, PerSecond);
    const int64_t rest = duration - whole * PerSecond;
    // Halves go to the even second: 2.5 becomes 2 and 3.5 becomes 4.
    if (rest * 2 > PerSecond || (rest * 2 == PerSecond && whole % 2 != 0)) ++whole;
    return whole;
}

Duration ToDuration(int64_t duration) { return Duration{RoundToSeconds(duration)}; }

std::string Text(int64_t instant) { return DateTimeText(ToDateTime(instant)); }

int64_t Parse(const std::string& text, int64_t now) {
    if (text.empty()) return now;
    return Of(ParseDateTime(text, ToDateTime(now)));
}

int64_t UtcMidnight(int64_t instant) { return FloorDiv(instant, PerDay) * PerDay; }

int64_t LocalMidnightAsUtc(const eng::UtcClock& clock) {
    const DateTime now = clock.Now();
    // The offset is added before the cut: 23:30 UTC at two hours ahead is 01:30 locally, giving
    // the next day's midnight.
    return UtcMidnight(Of(now) + FromSeconds(clock.LocalOffsetSeconds(now)));
}

}  // namespace m2::ticks
