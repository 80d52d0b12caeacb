/*
 * Maps the game's settings to and from JSON and looks up purchase lots by id. Each settings type
 * has one template that lists its keys beside its members; the public to_json passes it a writer
 * and from_json a reader. A field added to a template is therefore saved and loaded together, and
 * one left out is neither. The lot lookup works on the data once it is loaded and changes nothing.
 */
#include "core/Meta.h"

#include "engine/Error.h"

namespace m2 {

namespace {

// The visitor f receives a key and a reference to the member. R becomes a const type for the
// writer, so saving cannot alter the object, and a mutable one for the reader.
template <class R, class V>
void AssembleLimitFields(R& v, V&& f) {
    f("upTo", v.upTo);
    f("limit", v.limit);
}

// The quoted strings are the stored keys and are independent of the C++ names. Renaming a member
// is harmless to the data, but changing a string means values under the old key are no longer
// found.
template <class R, class V>
void RestrictionsFields(R& v, V&& f) {
    f("Max", v.Max);
    f("AssembleLimits", v.AssembleLimits);
    f("InifiniteMovesUpTo", v.InifiniteMovesUpTo);
}

template <class R, class V>
void WinInRowMetaFields(R& v, V&& f) {
    f("EventActivity", v.EventActivity);
}

// These keys are not interchangeable with those of LevelUpEventMetaNewFields: this type stores
// "BoostersRewardsCount", the other "BoosterRewardsCount", and the coin keys differ too.
template <class R, class V>
void LevelUpEventMetaFields(R& v, V&& f) {
    f("EventActivity", v.EventActivity);
    f("TargetsCount", v.TargetsCount);
    f("AwailableCoinsReward", v.AwailableCoinsReward);
    f("BoostersRewardsCount", v.BoostersRewardsCount);
    f("PrelevelRewardsCount", v.PrelevelRewardsCount);
}

// Carries an EventTime and a StartLevel where LevelUpEventMetaFields has an EventActivity, so data
// for one type does not fill the other.
template <class R, class V>
void LevelUpEventMetaNewFields(R& v, V&& f) {
    f("EventTime", v.EventTime);
    f("StartLevel", v.StartLevel);
    f("TargetsCount", v.TargetsCount);
    f("CoinsRewards", v.CoinsRewards);
    f("BoosterRewardsCount", v.BoosterRewardsCount);
    f("PrelevelRewardsCount", v.PrelevelRewardsCount);
}

template <class R, class V>
void TimeChestMetaFields(R& v, V&& f) {
    f("EventActivity", v.EventActivity);
    f("Rewards", v.Rewards);
}

template <class R, class V>
void FirstOfferEventMetaFields(R& v, V&& f) {
    f("EventTime", v.EventTime);
    f("StartLevel", v.StartLevel);
    f("Lot", v.Lot);
}

// The root of the settings. LevelUpEvent and LevelUpEventNew are stored side by side under
// separate keys, so both can be present in the same data.
template <class R, class V>
void MetaFields(R& v, V&& f) {
    f("ReleaseLevelsCount", v.ReleaseLevelsCount);
    f("InitialInventory", v.InitialInventory);
    f("AwailableChestRewardIds", v.AwailableChestRewardIds);
    f("AwailableChestRewardCoins", v.AwailableChestRewardCoins);
    f("ResourceBuy", v.ResourceBuy);
    f("MovesBuy", v.MovesBuy);
    f("HeartsRestoreCost", v.HeartsRestoreCost);
    f("HeartRestoreTime", v.HeartRestoreTime);
    f("BigShopLots", v.BigShopLots);
    f("SmallShopLots", v.SmallShopLots);
    f("Restrictions", v.Restrictions);
    f("WinsInRowReward", v.WinsInRowReward);
    f("WinsInRowDurationTime", v.WinsInRowDurationTime);
    f("WinsInRowOffTime", v.WinsInRowOffTime);
    f("LevelUpChallangeStart", v.LevelUpChallangeStart);
    f("LevelUpChallangeCount", v.LevelUpChallangeCount);
    f("AwailableBoostersIds", v.AwailableBoostersIds);
    f("AwailablePrelevelBombsIds", v.AwailablePrelevelBombsIds);
    f("WinInRowEvent", v.WinInRowEvent);
    f("LevelUpEvent", v.LevelUpEvent);
    f("LevelUpEventNew", v.LevelUpEventNew);
    f("TimeChestEvent", v.TimeChestEvent);
    f("FirstOfferEvent", v.FirstOfferEvent);
    f("SpecialOfferEvent", v.SpecialOfferEvent);
    f("DailyChallenges", v.DailyChallenges);
}

}  // namespace

// In each pair below, the writer and the reader must go through the same template, or a saved
// value would not come back under its key.
void to_json(Json& j, const AssembleLimit& v) { AssembleLimitFields(v, json::Writer{j}); }
void from_json(const Json& j, AssembleLimit& v) { AssembleLimitFields(v, json::Reader{j}); }
void to_json(Json& j, const Restrictions& v) { RestrictionsFields(v, json::Writer{j}); }
void from_json(const Json& j, Restrictions& v) { RestrictionsFields(v, json::Reader{j}); }
void to_json(Json& j, const WinInRowMeta& v) { WinInRowMetaFields(v, json::Writer{j}); }
void from_json(const Json& j, WinInRowMeta& v) { WinInRowMetaFields(v, json::Reader{j}); }
void to_json(Json& j, const LevelUpEventMeta& v) { LevelUpEventMetaFields(v, json::Writer{j}); }
void from_json(const Json& j, LevelUpEventMeta& v) { LevelUpEventMetaFields(v, json::Reader{j}); }
void to_json(Json& j, const LevelUpEventMetaNew& v) { LevelUpEventMetaNewFields(v, json::Writer{j}); }
void from_json(const Json& j, LevelUpEventMetaNew& v) { LevelUpEventMetaNewFields(v, json::Reader{j}); }
void to_json(Json& j, const TimeChestMeta& v) { TimeChestMetaFields(v, json::Writer{j}); }
void from_json(const Json& j, TimeChestMeta& v) { TimeChestMetaFields(v, json::Reader{j}); }
void to_json(Json& j, const FirstOfferEventMeta& v) { FirstOfferEventMetaFields(v, json::Writer{j}); }
void from_json(const Json& j, FirstOfferEventMeta& v) { FirstOfferEventMetaFields(v, json::Reader{j}); }
void to_json(Json& j, const Meta& v) { MetaFields(v, json::Writer{j}); }
void from_json(const Json& j, Meta& v) { MetaFields(v, json::Reader{j}); }

// Searches ResourceBuy alone, not the lots of the big or small shop. If two lots share an id, the
// first in list order is returned. The reference points into ResourceBuy, so it lasts only until
// that list changes or the Meta is destroyed.
const m2::ResourceLot& Meta::ResourceLot(const std::string& lotId) const {
    for (const auto& lot : ResourceBuy)
        if (lot.Id == lotId) return lot;
    // An unknown id is an error rather than an empty result, so callers need no null test but must
    // expect the throw.
    throw eng::Error("lot Id not found : " + lotId);
}

}  // namespace m2
