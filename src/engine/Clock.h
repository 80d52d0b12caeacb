#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace eng {

// Wall-clock time in UTC. Game code reads it only from here; tests freeze and move it.
class UtcClock {
public:
    using TimePoint = std::chrono::sys_seconds;

    TimePoint Now() const;
    int64_t NowSeconds() const { return Now().time_since_epoch().count(); }

    // Freezes the clock at t (tests). Move() then shifts it.
    void Set(TimePoint t);
    void SetSeconds(int64_t unixSeconds) { Set(TimePoint{std::chrono::seconds{unixSeconds}}); }
    // Moves the clock by a number of seconds, frozen or not.
    void Move(int64_t seconds);
    // Back to the system clock (plus any offset already moved).
    void Unfreeze();
    bool Frozen() const { return _frozen; }

    // The device's offset from UTC at t in seconds (its time zone): the one set, else the
    // system's. Only calendar anchors read it ("midnight on the device's date").
    int64_t LocalOffsetSeconds(TimePoint t) const;
    void SetLocalOffset(int64_t seconds) {
        _localOffset = seconds;
        _hasLocalOffset = true;
    }

    // "2026-12-23T13:05:00Z"; Parse returns false on an unreadable text.
    static std::string ToIso(TimePoint t);
    static bool ParseIso(const std::string& text, TimePoint& out);

private:
    bool _frozen = false;
    TimePoint _fixed{};
    std::chrono::seconds _offset{0};
    bool _hasLocalOffset = false;
    int64_t _localOffset = 0;
};

}  // namespace eng
