#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/DailyChallengeMeta.h"
#include "core/EventActivityMeta.h"
#include "core/Json.h"
#include "core/Resource.h"

namespace m2 {

struct AssembleLimit {
    int upTo = 0;
    int limit = 0;
};

// Early-level restrictions: levels below Max are restricted.
struct Restrictions {
    int Max = 0;
    std::vector<AssembleLimit> AssembleLimits;
    int InifiniteMovesUpTo = 0;
};

struct WinInRowMeta {
    std::optional<EventActivityMeta> EventActivity;
};

// The older level-up event; carried with the file.
struct LevelUpEventMeta {
    std::optional<EventActivityMeta> EventActivity;
    int TargetsCount = 0;
    std::vector<int> AwailableCoinsReward;
    int BoostersRewardsCount = 0;
    int PrelevelRewardsCount = 0;
};

struct LevelUpEventMetaNew {
    EventActivityMeta EventTime;
    int StartLevel = 0;
    int TargetsCount = 0;
    std::vector<int> CoinsRewards;
    int BoosterRewardsCount = 0;
    int PrelevelRewardsCount = 0;
};

struct TimeChestMeta {
    std::optional<EventActivityMeta> EventActivity;
    std::vector<Resource> Rewards;
};

struct FirstOfferEventMeta {
    EventActivityMeta EventTime;
    int StartLevel = 0;
    std::optional<ResourcesLot> Lot;
};

// The economy configuration ("meta.json"). Fields in file order. An event record left null
// keeps that event locked.
class Meta {
public:
    int ReleaseLevelsCount = 0;
    std::vector<Resource> InitialInventory;
    std::vector<NullableString> AwailableChestRewardIds;
    std::vector<int> AwailableChestRewardCoins;
    std::vector<m2::ResourceLot> ResourceBuy;
    std::vector<ResourcesLot> MovesBuy;
    int HeartsRestoreCost = 0;
    int HeartRestoreTime = 0;
    std::vector<ResourcesLot> BigShopLots;
    std::vector<ResourcesLot> SmallShopLots;
    m2::Restrictions Restrictions;
    // Bombs placed at level start by win streak 1, 2 and 3.
    std::map<int, std::vector<Resource>> WinsInRowReward;
    int WinsInRowDurationTime = 0;
    int WinsInRowOffTime = 0;
    int LevelUpChallangeStart = 0;
    int LevelUpChallangeCount = 0;
    std::vector<NullableString> AwailableBoostersIds;
    std::vector<NullableString> AwailablePrelevelBombsIds;
    std::optional<WinInRowMeta> WinInRowEvent;
    std::optional<LevelUpEventMeta> LevelUpEvent;
    std::optional<LevelUpEventMetaNew> LevelUpEventNew;
    std::optional<TimeChestMeta> TimeChestEvent;
    std::optional<FirstOfferEventMeta> FirstOfferEvent;
    std::optional<FirstOfferEventMeta> SpecialOfferEvent;
    std::optional<DailyChallengesMeta> DailyChallenges;

    // The coin price of a single booster: the first lot of ResourceBuy with that id; raises
    // "lot Id not found : <id>" when there is none.
    const m2::ResourceLot& ResourceLot(const std::string& lotId) const;
};

void to_json(Json& j, const AssembleLimit& v);
void from_json(const Json& j, AssembleLimit& v);
void to_json(Json& j, const Restrictions& v);
void from_json(const Json& j, Restrictions& v);
void to_json(Json& j, const WinInRowMeta& v);
void from_json(const Json& j, WinInRowMeta& v);
void to_json(Json& j, const LevelUpEventMeta& v);
void from_json(const Json& j, LevelUpEventMeta& v);
void to_json(Json& j, const LevelUpEventMetaNew& v);
void from_json(const Json& j, LevelUpEventMetaNew& v);
void to_json(Json& j, const TimeChestMeta& v);
void from_json(const Json& j, TimeChestMeta& v);
void to_json(Json& j, const FirstOfferEventMeta& v);
void from_json(const Json& j, FirstOfferEventMeta& v);
void to_json(Json& j, const Meta& v);
void from_json(const Json& j, Meta& v);

}  // namespace m2
