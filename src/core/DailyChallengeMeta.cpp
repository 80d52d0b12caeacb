/*
 * Converts the daily challenge catalogue to and from JSON. One field list per struct serves both
 * directions: the to_json and from_json pairs at the end pass it either a Writer or a Reader.
 */
#include "core/DailyChallengeMeta.h"

namespace m2 {
namespace {

// R is deduced as const when writing and as mutable when reading, so the same f calls hand out
// read-only or assignable fields.
template <class R, class V>
void DailyChallengeConfigFields(R& v, V&& f) {
    f("Id", v.Id);
    f("DurationInDays", v.DurationInDays);
    f("BombType", v.BombType);
    f("TargetCount", v.TargetCount);
    f("Reward", v.Reward);
    f("Icon", v.Icon);
    f("FxAssembly", v.FxAssembly);
    f("FxOnWin", v.FxOnWin);
}

template <class R, class V>
void DailyChallengesMetaFields(R& v, V&& f) {
    f("LockedLevel", v.LockedLevel);
    f("Configs", v.Configs);
}

}  // namespace

void to_json(Json& j, const DailyChallengeConfig& v) { DailyChallengeConfigFields(v, json::Writer{j}); }
void from_json(const Json& j, DailyChallengeConfig& v) { DailyChallengeConfigFields(v, json::Reader{j}); }
void to_json(Json& j, const DailyChallengesMeta& v) { DailyChallengesMetaFields(v, json::Writer{j}); }
void from_json(const Json& j, DailyChallengesMeta& v) { DailyChallengesMetaFields(v, json::Reader{j}); }

}  // namespace m2
