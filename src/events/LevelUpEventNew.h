#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/EventData.h"
#include "core/Meta.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "events/EventCommonController.h"
#include "events/EventIcon.h"
#include "events/EventsContext.h"

namespace m2 {

// The level-up event: in each activity window of its cycle the player is asked to win a number of
// levels; once they are won the icon turns ready and a tap opens a chest of coins, a booster and
// a pre-level booster. A reward left waiting is granted when the next cycle starts. Its cycle
// also carries the special offer (through the two hooks).
class LevelUpEventNew {
public:
    static constexpr const char* kIconId = "levelUp";
    static constexpr const char* kName = "LevelUpEventNew";
    // Where a broken cycle is, for its error.
    static constexpr const char* kTimeKey = "meta.json: LevelUpEventNew.EventTime";

    explicit LevelUpEventNew(const EventsContext& context) : _ctx(&context) {}
    LevelUpEventNew(const LevelUpEventNew&) = delete;
    LevelUpEventNew& operator=(const LevelUpEventNew&) = delete;

    std::shared_ptr<CommonEventData> Data;  // the profile's record
    std::optional<LevelUpEventMetaNew> Meta;
    eng::Handle<EventIcon> Icon;
    std::shared_ptr<TimeDataController> Time;
    std::shared_ptr<RewardDataController> Reward;
    std::shared_ptr<TasksDataController> Tasks;
    std::unique_ptr<EventCommonController> Common;
    // Set by the events system: a new cycle started; the event opened for play.
    std::function<void()> CbOnReset;
    std::function<void()> CbOnActivate;
    // Rewards granted by themselves at a new cycle, since Run (the calendar lists them).
    std::vector<Resource> ForceGranted;

    void Run(const std::optional<LevelUpEventMetaNew>& meta, std::shared_ptr<CommonEventData> data);
    // Forgets the running cycle and removes the icon (the profile was replaced).
    void Stop();
    void OnEverySecond(int64_t now);
    void OnLevelUp();
    bool IsLockedByLevel() const;
    bool Started() const { return Common != nullptr; }
    // Grants a freshly drawn reward with its chest and marks the cycle's reward taken.
    std::vector<Resource> Collect();
    // The chest's rewards: coins, an in-level booster, a pre-level booster, each drawn from its
    // pool; an empty pool gives nothing.
    static std::vector<Resource> DrawRewards(const LevelUpEventMetaNew& meta, const m2::Meta& economy, eng::Random& random);

private:
    void Start();
    void AddIcon_ShowPopUp();
    void AddIconReady_WaitCollect_ThenRemove();
    void UpdateTexts();
    void RemoveIcon();
    EventIcon* EnsureIcon();
    void SaveProfile();

    const EventsContext* _ctx;
    bool _activated = false;
};

}  // namespace m2
