#include "core/ProfileData.h"

#include <string_view>

namespace m2 {

void ProfileData::Init(const std::vector<Resource>& initialResources) {
    if (Inventory) return;
    Inventory = initialResources;
    SoundOn = true;
    MusicOn = true;
}

template <class R, class V>
static void ProfileFields(R& v, V&& field) {
    field("SoundOn", v.SoundOn);
    field("MusicOn", v.MusicOn);
    field("LevelIndex", v.LevelIndex);
    field("ChestStars", v.ChestStars);
    field("Inventory", v.Inventory);
    field("LastHeartTime", v.LastHeartTime);
    field("InfiniteHeartTimeout", v.InfiniteHeartTimeout);
    field("WinsInRow", v.WinsInRow);
    field("LastWinsInRowStart", v.LastWinsInRowStart);
    field("WinInRow", v.WinInRow);
    field("LevelUpEvent", v.LevelUpEvent);
    field("LevelUpEventNew", v.LevelUpEventNew);
    field("TimeChestEvent", v.TimeChestEvent);
    field("FirstOfferEvent", v.FirstOfferEvent);
    field("SpecialOfferEvent", v.SpecialOfferEvent);
    field("DailyChallenge", v.DailyChallenge);
    field("PendingPurchase", v.PendingPurchase);
    field("ReduceMotion", v.ReduceMotion);
    field("MoveHint", v.MoveHint);
    field("LargerText", v.LargerText);
}

void to_json(Json& j, const ProfileData& v) {
    ProfileFields(v, json::Writer{j});
    j["WinInRow"] = nullptr;  // declared, never used: always written as null
}
void from_json(const Json& j, ProfileData& v) {
    // WinInRow is declared and never used: whatever a hand-edited file holds there is dropped.
    const json::Reader read{j};
    ProfileFields(v, [&read](const char* key, auto& field) {
        if (std::string_view(key) != "WinInRow") read(key, field);
    });
}

}  // namespace m2
