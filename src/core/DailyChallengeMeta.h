#pragma once
#include <string>
#include <vector>

#include "core/ChipMeta.h"
#include "core/EventData.h"
#include "core/Json.h"
#include "core/Resource.h"

namespace m2 {

// One daily challenge: assemble TargetCount bombs of BombType within DurationInDays days.
// Icon names an interface sprite, FxAssembly and FxOnWin effects of the effect map.
struct DailyChallengeConfig {
    DailyChallangeEnum Id = DailyChallangeEnum::Rocket;
    int DurationInDays = 1;
    m2::BombType BombType = m2::BombType::Rocket;
    int TargetCount = 10;
    Resource Reward;
    NullableString Icon;
    NullableString FxAssembly;
    NullableString FxOnWin;
};

// The challenges in rotation order; the challenge is locked below LockedLevel completed levels.
struct DailyChallengesMeta {
    int LockedLevel = 10;
    std::vector<DailyChallengeConfig> Configs;
};

void to_json(Json& j, const DailyChallengeConfig& v);
void from_json(const Json& j, DailyChallengeConfig& v);
void to_json(Json& j, const DailyChallengesMeta& v);
void from_json(const Json& j, DailyChallengesMeta& v);

}  // namespace m2
