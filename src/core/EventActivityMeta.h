/*
 * Describes when a live event may start and how long it runs, as plain data with JSON conversions.
 * An event carries a simple anchor of weekday and time of day, and optionally a nested set of
 * activation conditions. The name table at the end pairs each weekday value with its text for the
 * json layer.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/Json.h"

namespace m2 {

// Sunday to Saturday use the same 0 to 6 numbering as ByDayOfWeek::DayOfWeek; None lies outside it
// at -1.
enum class StartDayOfWeek { None = -1, Sunday = 0, Monday = 1, Tuesday = 2, Wednesday = 3, Thursday = 4, Friday = 5, Saturday = 6 };

// Activation conditions carried by the configuration; no running event consults them.
struct ByCooldownSinceLastActivationTime {
    int64_t HoursColldown = 0;
};
struct ByDayOfWeek {
    int DayOfWeek = 0;  // 0 = Sunday .. 6 = Saturday
    int64_t HourOfDay = 0;
};
struct ByHourOfDayWithCooldown {
    int64_t DaysCooldown = 0;
    int64_t HourOfDay = 0;
};
// Each condition is optional on its own, so none, one or several may be present; the struct does
// not make them exclusive.
struct EventActivationCondition {
    std::optional<ByCooldownSinceLastActivationTime> ByCooldownSinceLastTime;
    // The m2:: prefix is needed because the member has the same name as its type and hides it
    // inside the struct.
    std::optional<m2::ByDayOfWeek> ByDayOfWeek;
    std::optional<m2::ByHourOfDayWithCooldown> ByHourOfDayWithCooldown;
};

// The timing of one live event; durations in seconds.
struct EventActivityMeta {
    NullableString Name;
    bool Enabled = false;
    int StartLevel = 0;
    int64_t Duration = 0;
    int64_t Cooldown = 0;
    m2::StartDayOfWeek StartDayOfWeek = m2::StartDayOfWeek::Sunday;
    // Despite the name, 10:00 is stored as 36000 (10 * 3600), not as 10.
    int64_t StartHourOfDay = 0;  // seconds after midnight; -1 = no anchor
    std::optional<EventActivationCondition> NextEventActivation;

    // Both anchors must be absent: -1 with Sunday is still tied to a day. A default-made event
    // gives false, as it starts from Sunday and 0.
    bool IsAnyStartTime() const { return StartHourOfDay == -1 && StartDayOfWeek == m2::StartDayOfWeek::None; }
};

void to_json(Json& j, const ByCooldownSinceLastActivationTime& v);
void from_json(const Json& j, ByCooldownSinceLastActivationTime& v);
void to_json(Json& j, const ByDayOfWeek& v);
void from_json(const Json& j, ByDayOfWeek& v);
void to_json(Json& j, const ByHourOfDayWithCooldown& v);
void from_json(const Json& j, ByHourOfDayWithCooldown& v);
void to_json(Json& j, const EventActivationCondition& v);
void from_json(const Json& j, EventActivationCondition& v);
void to_json(Json& j, const EventActivityMeta& v);
void from_json(const Json& j, EventActivityMeta& v);

namespace json {
template <>
struct EnumNames<StartDayOfWeek> {
    // The size 8 is None plus seven days. A new enumerator needs a new row and a larger size; a
    // size raised without a row would leave an entry with a null name.
    static constexpr std::array<std::pair<StartDayOfWeek, const char*>, 8> Values{{{StartDayOfWeek::None, "None"},
                                                                                   {StartDayOfWeek::Sunday, "Sunday"},
                                                                                   {StartDayOfWeek::Monday, "Monday"},
                                                                                   {StartDayOfWeek::Tuesday, "Tuesday"},
                                                                                   {StartDayOfWeek::Wednesday, "Wednesday"},
                                                                                   {StartDayOfWeek::Thursday, "Thursday"},
                                                                                   {StartDayOfWeek::Friday, "Friday"},
                                                                                   {StartDayOfWeek::Saturday, "Saturday"}}};
};
}  // namespace json

}  // namespace m2
