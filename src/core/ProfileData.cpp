/*
 * Fills a new profile, brings its counters into range and converts it to and from JSON. Both JSON
 * directions walk the same field list, so the keys written and the keys read cannot drift apart.
 * The range checks sit apart in Clamp, because their limits come from its caller and not from the
 * profile.
 */
#include "core/ProfileData.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace m2 {

void ProfileData::Init(const std::vector<Resource>& initialResources) {
    // An inventory that is present but empty also counts as set, so a player who has spent
    // everything does not get the initial resources again.
    if (Inventory) return;
    Inventory = initialResources;
    SoundOn = true;
    MusicOn = true;
}

std::vector<std::string> ProfileData::Clamp(int releasedLevels, int maxChestStars) {
    std::vector<std::string> changes;
    auto clamp = [&changes](const std::string& key, int& value, int low, int high) {
        const int was = value;
        // std::clamp needs low <= high, so a smaller upper bound is raised to low: with low 0 and
        // high -1 the value becomes 0.
        value = std::clamp(value, low, std::max(low, high));
        if (value != was) changes.push_back(key + " " + std::to_string(was) + " is out of range; set to " + std::to_string(value));
    };
    // The upper bound is included: with 80 released levels, LevelIndex 80 is kept and means that
    // levels 0 to 79 are done.
    clamp("LevelIndex", LevelIndex, 0, releasedLevels);
    clamp("ChestStars", ChestStars, 0, maxChestStars);
    clamp("WinsInRow", WinsInRow, 0, kMaxWinsInRow);
    if (Inventory)
        for (size_t i = 0; i < Inventory->size(); ++i)
            clamp("Inventory[" + std::to_string(i) + "] (" + (*Inventory)[i].Id + ")", (*Inventory)[i].Count, 0, std::numeric_limits<int>::max());
    // These three share one data type, so a single loop over raw pointers serves them; a null
    // event is skipped.
    for (auto [key, e] : {std::pair{"LevelUpEventNew", LevelUpEventNew.get()}, std::pair{"FirstOfferEvent", FirstOfferEvent.get()},
                          std::pair{"SpecialOfferEvent", SpecialOfferEvent.get()}})
        if (e) clamp(std::string(key) + ".TargetsCount", e->TargetsCount, 0, std::numeric_limits<int>::max());
    if (LevelUpEvent) clamp("LevelUpEvent.TargetsCount", LevelUpEvent->TargetsCount, 0, std::numeric_limits<int>::max());
    if (TimeChestEvent) clamp("TimeChestEvent.TargetsCount", TimeChestEvent->TargetsCount, 0, std::numeric_limits<int>::max());
    if (DailyChallenge) clamp("DailyChallenge.TargetsCollected", DailyChallenge->TargetsCollected, 0, std::numeric_limits<int>::max());
    return changes;
}

// R is const when writing and mutable when reading. A field missing from this list is neither
// saved nor loaded.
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
        // The string_view compares characters; comparing the bare pointers would compare
        // addresses.
        if (std::string_view(key) != "WinInRow") read(key, field);
    });
}

}  // namespace m2
