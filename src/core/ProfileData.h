#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventData.h"
#include "core/Json.h"
#include "core/Resource.h"

namespace m2 {

// Everything the player owns and has reached ("profile.json"). Fields in file order.
class ProfileData {
public:
    bool SoundOn = true;
    bool MusicOn = true;
    int LevelIndex = 0;  // 0-based index of the next level to play
    int ChestStars = 0;
    // Empty until Init: a profile file without an inventory gets the initial one.
    std::optional<std::vector<Resource>> Inventory;
    NullableString LastHeartTime;
    NullableString InfiniteHeartTimeout;
    int WinsInRow = 0;
    NullableString LastWinsInRowStart;
    std::optional<WinInRowData> WinInRow;
    std::shared_ptr<LevelUpEventData> LevelUpEvent;
    std::shared_ptr<CommonEventData> LevelUpEventNew;
    std::shared_ptr<TimeChestEventData> TimeChestEvent;
    std::shared_ptr<CommonEventData> FirstOfferEvent;
    std::shared_ptr<CommonEventData> SpecialOfferEvent;
    std::shared_ptr<DailyChallengeData> DailyChallenge;
    // The store lot being bought: written before the store is asked and cleared with the grant,
    // so a purchase the store answers after the game was closed is granted once at most.
    std::optional<ResourcesLot> PendingPurchase;
    // The player's comforts, set on the settings screen (older games ignore these keys).
    bool ReduceMotion = false;  // calmer effects and pop-ups
    bool MoveHint = true;       // a group pulses after a while without a tap
    bool LargerText = false;    // interface texts one step larger

    // Only when there is no inventory yet: a copy of the initial resources and both sound
    // switches on. A profile read with an inventory is left as read.
    void Init(const std::vector<Resource>& initialResources);

    // The win streak pays for at most this many wins in a row.
    static constexpr int kMaxWinsInRow = 3;
    // Brings every counter into its range (the level index up to the released levels, chest
    // stars up to the chest, the streak, no count below 0); one sentence per value changed.
    std::vector<std::string> Clamp(int releasedLevels, int maxChestStars);
};

void to_json(Json& j, const ProfileData& v);
void from_json(const Json& j, ProfileData& v);

}  // namespace m2
