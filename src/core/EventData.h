#pragma once
#include <optional>
#include <string>

#include "core/Json.h"

namespace m2 {

// Progress of one live event in the profile. Event controllers hold the profile's own record
// and write into it, so the profile keeps these behind shared pointers.
struct CommonEventData {
    NullableString LastStartTime;  // start of the cycle the progress belongs to; empty reads as now
    int TargetsCount = 0;
    bool Collected = false;
};

// Older profile records, carried with the file.
struct TimeChestEventData {
    NullableString LastStartTime;
    int TargetsCount = 0;
};

struct LevelUpEventData {
    std::optional<CommonEventData> Common;
    NullableString LastStartTime;
    int TargetsCount = 0;
    bool Collected = false;
};

// Declared by the profile but never set: always written as null.
struct WinInRowData {
    NullableString LastStartTime;
    int WinCount = 0;
};

enum class DailyChallangeEnum { Rocket = 0, Bomb = 1, Disco = 2 };

struct DailyChallengeData {
    NullableString LastStartTime;  // 00:00 UTC of the start day; empty or "0": never started
    DailyChallangeEnum LastStartId = DailyChallangeEnum::Rocket;
    int TargetsCollected = 0;
    bool RewardCollected = false;
};

void to_json(Json& j, const CommonEventData& v);
void from_json(const Json& j, CommonEventData& v);
void to_json(Json& j, const TimeChestEventData& v);
void from_json(const Json& j, TimeChestEventData& v);
void to_json(Json& j, const LevelUpEventData& v);
void from_json(const Json& j, LevelUpEventData& v);
void to_json(Json& j, const WinInRowData& v);
void from_json(const Json& j, WinInRowData& v);
void to_json(Json& j, const DailyChallengeData& v);
void from_json(const Json& j, DailyChallengeData& v);

namespace json {
template <>
struct EnumNames<DailyChallangeEnum> {
    static constexpr std::array<std::pair<DailyChallangeEnum, const char*>, 3> Values{
        {{DailyChallangeEnum::Rocket, "Rocket"}, {DailyChallangeEnum::Bomb, "Bomb"}, {DailyChallangeEnum::Disco, "Disco"}}};
};
}  // namespace json

}  // namespace m2
