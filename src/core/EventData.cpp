/*
 * Stores the progress of events as JSON and restores it, one writer and reader pair per event
 * type. The pairs list their keys separately, so a field added to one must be added to the other
 * or it is lost between save and load. The key strings are the stored format: renaming one cuts
 * off values already written under the old name.
 */
#include "core/EventData.h"

namespace m2 {

void to_json(Json& j, const CommonEventData& v) {
    json::Write(j, "LastStartTime", v.LastStartTime);
    json::Write(j, "TargetsCount", v.TargetsCount);
    json::Write(j, "Collected", v.Collected);
}
void from_json(const Json& j, CommonEventData& v) {
    json::Read(j, "LastStartTime", v.LastStartTime);
    json::Read(j, "TargetsCount", v.TargetsCount);
    json::Read(j, "Collected", v.Collected);
}

void to_json(Json& j, const TimeChestEventData& v) {
    json::Write(j, "LastStartTime", v.LastStartTime);
    json::Write(j, "TargetsCount", v.TargetsCount);
}
void from_json(const Json& j, TimeChestEventData& v) {
    json::Read(j, "LastStartTime", v.LastStartTime);
    json::Read(j, "TargetsCount", v.TargetsCount);
}

// Common becomes a nested object, so its LastStartTime, TargetsCount and Collected do not clash
// with the keys of the same names beside it. The two sets are stored separately and nothing here
// keeps them equal.
void to_json(Json& j, const LevelUpEventData& v) {
    json::Write(j, "Common", v.Common);
    json::Write(j, "LastStartTime", v.LastStartTime);
    json::Write(j, "TargetsCount", v.TargetsCount);
    json::Write(j, "Collected", v.Collected);
}
void from_json(const Json& j, LevelUpEventData& v) {
    json::Read(j, "Common", v.Common);
    json::Read(j, "LastStartTime", v.LastStartTime);
    json::Read(j, "TargetsCount", v.TargetsCount);
    json::Read(j, "Collected", v.Collected);
}

void to_json(Json& j, const WinInRowData& v) {
    json::Write(j, "LastStartTime", v.LastStartTime);
    json::Write(j, "WinCount", v.WinCount);
}
void from_json(const Json& j, WinInRowData& v) {
    json::Read(j, "LastStartTime", v.LastStartTime);
    json::Read(j, "WinCount", v.WinCount);
}

// RewardCollected is stored apart from TargetsCollected, so neither is derived from the other on
// loading.
void to_json(Json& j, const DailyChallengeData& v) {
    json::Write(j, "LastStartTime", v.LastStartTime);
    json::Write(j, "LastStartId", v.LastStartId);
    json::Write(j, "TargetsCollected", v.TargetsCollected);
    json::Write(j, "RewardCollected", v.RewardCollected);
}
void from_json(const Json& j, DailyChallengeData& v) {
    json::Read(j, "LastStartTime", v.LastStartTime);
    json::Read(j, "LastStartId", v.LastStartId);
    json::Read(j, "TargetsCollected", v.TargetsCollected);
    json::Read(j, "RewardCollected", v.RewardCollected);
}

}  // namespace m2
