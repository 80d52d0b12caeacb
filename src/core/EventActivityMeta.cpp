/*
 * Translates event timing settings and their activation conditions between structs and JSON
 * objects. Each type has a writer and a reader that must name the same keys, since nothing ties
 * the two lists together. The calls nest: an event passes on its activation condition, which
 * passes on the three kinds of condition.
 */
#include "core/EventActivityMeta.h"

namespace m2 {

// The key repeats the member's spelling, double l included; changing it on one side alone would
// stop written values from being read back.
void to_json(Json& j, const ByCooldownSinceLastActivationTime& v) { json::Write(j, "HoursColldown", v.HoursColldown); }
void from_json(const Json& j, ByCooldownSinceLastActivationTime& v) { json::Read(j, "HoursColldown", v.HoursColldown); }

void to_json(Json& j, const ByDayOfWeek& v) {
    json::Write(j, "DayOfWeek", v.DayOfWeek);
    json::Write(j, "HourOfDay", v.HourOfDay);
}
void from_json(const Json& j, ByDayOfWeek& v) {
    json::Read(j, "DayOfWeek", v.DayOfWeek);
    json::Read(j, "HourOfDay", v.HourOfDay);
}

void to_json(Json& j, const ByHourOfDayWithCooldown& v) {
    json::Write(j, "DaysCooldown", v.DaysCooldown);
    json::Write(j, "HourOfDay", v.HourOfDay);
}
void from_json(const Json& j, ByHourOfDayWithCooldown& v) {
    json::Read(j, "DaysCooldown", v.DaysCooldown);
    json::Read(j, "HourOfDay", v.HourOfDay);
}

// The first key is ByCooldownSinceLastTime, after the member, not after its longer type name.
void to_json(Json& j, const EventActivationCondition& v) {
    json::Write(j, "ByCooldownSinceLastTime", v.ByCooldownSinceLastTime);
    json::Write(j, "ByDayOfWeek", v.ByDayOfWeek);
    json::Write(j, "ByHourOfDayWithCooldown", v.ByHourOfDayWithCooldown);
}
void from_json(const Json& j, EventActivationCondition& v) {
    json::Read(j, "ByCooldownSinceLastTime", v.ByCooldownSinceLastTime);
    json::Read(j, "ByDayOfWeek", v.ByDayOfWeek);
    json::Read(j, "ByHourOfDayWithCooldown", v.ByHourOfDayWithCooldown);
}

// StartDayOfWeek is an enum here, with names listed in the header, whereas the DayOfWeek of
// ByDayOfWeek is a plain integer.
void to_json(Json& j, const EventActivityMeta& v) {
    json::Write(j, "Name", v.Name);
    json::Write(j, "Enabled", v.Enabled);
    json::Write(j, "StartLevel", v.StartLevel);
    json::Write(j, "Duration", v.Duration);
    json::Write(j, "Cooldown", v.Cooldown);
    json::Write(j, "StartDayOfWeek", v.StartDayOfWeek);
    json::Write(j, "StartHourOfDay", v.StartHourOfDay);
    json::Write(j, "NextEventActivation", v.NextEventActivation);
}
void from_json(const Json& j, EventActivityMeta& v) {
    json::Read(j, "Name", v.Name);
    json::Read(j, "Enabled", v.Enabled);
    json::Read(j, "StartLevel", v.StartLevel);
    json::Read(j, "Duration", v.Duration);
    json::Read(j, "Cooldown", v.Cooldown);
    json::Read(j, "StartDayOfWeek", v.StartDayOfWeek);
    json::Read(j, "StartHourOfDay", v.StartHourOfDay);
    json::Read(j, "NextEventActivation", v.NextEventActivation);
}

}  // namespace m2
