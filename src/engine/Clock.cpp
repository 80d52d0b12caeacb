/*
 * Gives UTC time in whole seconds, either the system clock plus an offset or a fixed instant while
 * frozen, and converts such times to and from ISO text.
 */
#include "engine/Clock.h"

#include <cstdio>
#include <ctime>

namespace eng {

UtcClock::TimePoint UtcClock::Now() const {
    if (_frozen) return _fixed;
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) + _offset;
}

void UtcClock::Set(TimePoint t) {
    _frozen = true;
    _fixed = t;
}

void UtcClock::Move(int64_t seconds) {
    // A move made while frozen shifts only the fixed instant and is gone after Unfreeze; one made
    // while running stays in the offset.
    if (_frozen) _fixed += std::chrono::seconds{seconds};
    else _offset += std::chrono::seconds{seconds};
}

void UtcClock::Unfreeze() { _frozen = false; }

int64_t UtcClock::LocalOffsetSeconds(TimePoint t) const {
    if (_hasLocalOffset) return _localOffset;
    const std::time_t raw = static_cast<std::time_t>(t.time_since_epoch().count());
    std::tm local{};
    if (!localtime_r(&raw, &local)) return 0;
    return local.tm_gmtoff;
}

std::string UtcClock::ToIso(TimePoint t) {
    using namespace std::chrono;
    // Rounding down, not towards zero, keeps the time of day positive for dates before 1970.
    auto days = floor<std::chrono::days>(t);
    year_month_day ymd{days};
    hh_mm_ss<seconds> hms{t - days};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

bool UtcClock::ParseIso(const std::string& text, TimePoint& out) {
    using namespace std::chrono;
    int y, mo, d, h = 0, mi = 0, s = 0;
    char tail = 0;
    // The field count tells the form: 3 is a bare date at midnight, and 7 means a character
    // follows the seconds, which has to be 'Z'.
    int n = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%c", &y, &mo, &d, &h, &mi, &s, &tail);
    if (n < 3) return false;
    if (n >= 7 && tail != 'Z') return false;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60) return false;
    year_month_day ymd{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // Catches days the range test lets through, such as 30 February.
    if (!ymd.ok()) return false;
    out = sys_days{ymd} + hours{h} + minutes{mi} + seconds{s};
    return true;
}

}  // namespace eng
