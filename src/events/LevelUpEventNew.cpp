/*
 * Runs a repeating event that counts calls of OnLevelUp towards a target and pays a randomly drawn
 * chest. Run stores the settings and the profile's record, and Start wraps that record in time,
 * reward and task controllers for an EventCommonController, which then calls back here to add,
 * update or remove the icon. OnEverySecond and OnLevelUp drive it from there. The controllers'
 * setters write straight into the profile's shared record, but saving it is a separate SaveProfile
 * call.
 */
#include "events/LevelUpEventNew.h"

#include "core/Config.h"
#include "engine/Random.h"
#include "events/EventTicks.h"
#include "ui/UiEventPopUps.h"
#include "ui/UiHierarhy.h"

namespace m2 {
namespace {
// The result points into the pool, so the pool must outlive its use. Null means an empty pool, and
// DrawRewards then leaves that kind of reward out.
template <class T>
const T* Draw(const std::vector<T>& pool, eng::Random& random) {
    if (pool.empty()) return nullptr;
    return &pool[random.Range(0, static_cast<int>(pool.size()))];
}
}  // namespace

// Compares the bare index: with StartLevel 5 the event unlocks at LevelIndex 5, while the first
// offer, which adds one, already opens at 4.
bool LevelUpEventNew::IsLockedByLevel() const { return !Meta || _ctx->Config->Profile.LevelIndex < Meta->StartLevel; }

void LevelUpEventNew::Run(const std::optional<LevelUpEventMetaNew>& meta, std::shared_ptr<CommonEventData> data) {
    Meta = meta;
    Data = std::move(data);
    // Cleared before Start, so that whatever cbForceCollect adds from there on stays in the list.
    ForceGranted.clear();
    if (IsLockedByLevel()) return;
    Start();
}

// The record itself lives on in the profile if the profile still holds it. Meta stays set, so it
// is the missing Common, not the level lock, that holds back later ticks.
void LevelUpEventNew::Stop() {
    RemoveIcon();
    Common.reset();
    Time.reset();
    Reward.reset();
    Tasks.reset();
    Data.reset();
}

void LevelUpEventNew::SaveProfile() { _ctx->Config->SaveProfile(); }

void LevelUpEventNew::Start() {
    Config& config = *_ctx->Config;
    const int64_t now = ticks::Now(*_ctx->Clock);
    TimeDataController::CheckCycle(Meta->EventTime, kTimeKey);
    // First start for this profile: the same object goes into Data and the profile, so later
    // changes through Data need no copying back.
    if (!Data) {
        Data = std::make_shared<CommonEventData>();
        Data->LastStartTime = ticks::Text(TimeDataController::NewTimeFromNow(Meta->EventTime, *_ctx->Clock));
        config.Profile.LevelUpEventNew = Data;
        SaveProfile();
    }
    // The setters hold the record itself rather than this object, so they stay valid after Stop
    // has reset Data.
    std::shared_ptr<CommonEventData> data = Data;
    Time = std::make_shared<TimeDataController>(
        Meta->EventTime, data->LastStartTime, now, [data](const std::string& text) { data->LastStartTime = text; }, kName);
    Reward = std::make_shared<RewardDataController>(data->Collected, [data](bool collected) { data->Collected = collected; });
    Tasks = std::make_shared<TasksDataController>(data->TargetsCount, Meta->TargetsCount, [data](int n) { data->TargetsCount = n; });

    EventCommonController::Callbacks cb;
    cb.cbResetData = [this] {
        // The hook runs before the save because it may change the special offer's record, which is
        // then saved along with this one.
        if (CbOnReset) CbOnReset();
        SaveProfile();
    };
    cb.cbAddIcon_ShowPopUp = [this] {
        _activated = true;
        AddIcon_ShowPopUp();
    };
    cb.cbForceCollect = [this] {
        std::vector<Resource> granted = Collect();
        ForceGranted.insert(ForceGranted.end(), granted.begin(), granted.end());
    };
    cb.cbIconReadyWaitCollect_thenRemove = [this] { AddIconReady_WaitCollect_ThenRemove(); };
    cb.cbOnActivity_UpdateTime = [this](int64_t) { UpdateTexts(); };
    cb.cbOnActivityEnd_RemoveIcon = [this] { RemoveIcon(); };
    Common.reset();
    // Cleared right before the controller is built: afterwards it tells whether
    // cbAddIcon_ShowPopUp ran during the construction, so CbOnActivate is not called a second time
    // below.
    _activated = false;
    Common = std::make_unique<EventCommonController>(*_ctx->Clock, Time, Reward, Tasks, std::move(cb));
    // The window also carries the special offer when its tasks are already done: the offer
    // rides on the window, not on the counting.
    if (!_activated && Time->IsActivityTime(now) && CbOnActivate) CbOnActivate();
}

void LevelUpEventNew::OnEverySecond(int64_t now) {
    if (IsLockedByLevel() || !Common) return;
    Common->Tick(now);
}

void LevelUpEventNew::OnLevelUp() {
    if (IsLockedByLevel()) return;
    // The level that unlocked the event starts it and is not counted.
    if (!Common) {
        Start();
        return;
    }
    if (!Common->IsEventActive()) return;
    Tasks->Add(1);
    SaveProfile();
    // Follows Add, so the controller judges the tasks with this win included.
    Common->Calc();
}

EventIcon* LevelUpEventNew::EnsureIcon() {
    if (!Icon) Icon = EventIcon::Create(kIconId, _ctx->LeftPanel());
    return Icon.Get();
}

void LevelUpEventNew::AddIcon_ShowPopUp() {
    if (CbOnActivate) CbOnActivate();
    EventIcon* icon = EnsureIcon();
    UpdateTexts();
    icon->SetReady(false);
    icon->Listen([this] {
        ui::LevelUpChallangePopUp* popUp = _ctx->Ui->LevelUpChallange;
        // Checked at the tap, not when the icon is made: by then Stop may have cleared Time, or
        // the pop-up may already be open.
        if (popUp->IsActive() || !Time) return;
        popUp->SetTimeoutText(Time->ActivityTimeRestStr(ticks::Now(*_ctx->Clock)));
        _ctx->Co(_ctx->InTurn(popUp->Show(Data ? Data->TargetsCount : 0, Meta->TargetsCount)));
    });
}

void LevelUpEventNew::AddIconReady_WaitCollect_ThenRemove() {
    EventIcon* icon = EnsureIcon();
    UpdateTexts();
    icon->SetReady(true);
    icon->Listen([this] {
        // The tap takes the reward once; the icon goes with it.
        if (!Reward || Reward->Collected()) return;
        Collect();
        RemoveIcon();
    });
}

// With 2 of 5 levels won the icon reads "2/5". An open pop-up gets its time even when there is no
// icon.
void LevelUpEventNew::UpdateTexts() {
    if (!Time || !Data || !Meta) return;
    const std::string rest = Time->ActivityTimeRestStr(ticks::Now(*_ctx->Clock));
    if (EventIcon* icon = Icon.Get()) {
        icon->CounterText(std::to_string(Data->TargetsCount) + "/" + std::to_string(Meta->TargetsCount));
        icon->TimerText(rest);
    }
    ui::LevelUpChallangePopUp* popUp = _ctx->Ui->LevelUpChallange;
    if (popUp->IsActive()) popUp->SetTimeoutText(rest);
}

void LevelUpEventNew::RemoveIcon() {
    if (EventIcon* icon = Icon.Get()) icon->Remove();
    // The empty handle makes EnsureIcon create a new icon next time.
    Icon = {};
}

// The three draws share one generator in a fixed order, and an empty pool takes no number from it,
// so reordering them changes what a given random sequence yields.
std::vector<Resource> LevelUpEventNew::DrawRewards(const LevelUpEventMetaNew& meta, const m2::Meta& economy, eng::Random& random) {
    std::vector<Resource> rewards;
    if (const int* coins = Draw(meta.CoinsRewards, random)) rewards.push_back(Resource::Create("coins", *coins));
    if (const std::string* id = Draw(economy.AwailableBoostersIds, random)) rewards.push_back(Resource::Create(*id, meta.BoosterRewardsCount));
    if (const std::string* id = Draw(economy.AwailablePrelevelBombsIds, random))
        rewards.push_back(Resource::Create(*id, meta.PrelevelRewardsCount));
    return rewards;
}

// Draws once, so the chest shows exactly what is added to the inventory. The chest task is not
// awaited: the grant and the save do not depend on the player opening it. Meta and Reward must be
// set.
std::vector<Resource> LevelUpEventNew::Collect() {
    Config& config = *_ctx->Config;
    std::vector<Resource> rewards = DrawRewards(*Meta, config.Meta, config.Rand());
    _ctx->Co(_ctx->InTurn(_ctx->ShowChest(rewards, false)));
    Reward->SetCollected(true);
    config.AddResources(rewards, true);
    SaveProfile();
    return rewards;
}

}  // namespace m2
