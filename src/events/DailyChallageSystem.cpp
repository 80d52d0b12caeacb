/*
 * Runs the daily challenge: it counts matching bombs during a level, credits them to the profile
 * when the level ends and pays the reward once the target is reached. Init loads the config, hooks
 * the bomb callback and sets _initialized, which must come before Run, ticks or level-ups have
 * effect. Ticks go through Challenges, with RedrawOnEverySecond subscribed to draw the icon and
 * progress window from ActiveData and ActiveMeta. Bombs gather in _collectedDuringGameplay until
 * OnGameEnd moves them into the saved data.
 */
#include "events/DailyChallageSystem.h"

#include "core/Config.h"
#include "engine/Engine.h"
#include "match/GameplayEventsHandler.h"
#include "presentation/FxMap.h"
#include "presentation/FxMono.h"
#include "ui/UiChestOpening.h"
#include "ui/UiEventPopUps.h"
#include "ui/UiGameplayScreen.h"
#include "ui/UiHierarhy.h"
#include "ui/UiLayout.h"

namespace m2 {
namespace {
// An effect of the map by the name the challenge list gives: the named effects, or those the
// game uses by field ("rocketCompilation", "uiOnStar").
ViewTemplate Effect(const std::string& name) {
    ViewTemplate fx = FxMap::Get(name);
    if (fx) return fx;
    // Names unknown to Get are matched against the field names; when neither knows the name, the
    // result is an empty template.
    if (const FxMap* map = FxMap::Instance())
        for (const auto& [field, slot] : FxMap::FieldSlots())
            if (name == field) return map->*slot;
    return {};
}
}  // namespace

DailyChallageSystem::~DailyChallageSystem() {
    // The callback captures this, so it must not outlive the system. It is cleared only if the
    // handler hooked in Init is still the registered one.
    if (_handler && AddOns::Find<GameplayEventsHandler>() == _handler) _handler->CbAssembly = nullptr;
}

DateTime DailyChallageSystem::ClockNow() const { return Challenges.Now(_ctx->Clock->Now()); }

void DailyChallageSystem::Init() {
    Config& config = *_ctx->Config;
    // _initialized stays false here, which turns the other entry points into no-ops.
    if (!config.Meta.DailyChallenges) return;  // no challenges in this game
    if ((_handler = AddOns::Find<GameplayEventsHandler>()))
        _handler->CbAssembly = [this](BombType type, eng::Vec3 position) { OnBombAssembly(type, position); };
    Challenges.Load(*config.Meta.DailyChallenges);
    const DateTime now = ClockNow();
    if (!config.Profile.DailyChallenge) {
        auto data = std::make_shared<DailyChallengeData>();
        data->LastStartTime = DateTimeText(DailyChallengesConfig::UtcMidnight(now));
        config.Profile.DailyChallenge = data;
        config.SaveProfile();
    }
    Challenges.Subscribe([this] { RedrawOnEverySecond(); }, [this] { SaveProfile(); });
    Challenges.Init(config.Profile.DailyChallenge, now);
    // Levels below LockedLevel are locked: with LockedLevel 5, index 4 is locked and 5 is open.
    // _wasLockedByLevel remembers the state so that OnLevelUp can spot the unlocking level.
    _lockedByLevel = _wasLockedByLevel = config.Profile.LevelIndex < Challenges.LockedLevel;
    _initialized = true;
}

void DailyChallageSystem::Stop() {
    RemoveIcon();
    _initialized = false;
    _collectedDuringGameplay = 0;
    Challenges.ActiveData.reset();
    Challenges.ActiveMeta = nullptr;
}

void DailyChallageSystem::SaveProfile() { _ctx->Config->SaveProfile(); }

eng::Task DailyChallageSystem::Run(DateTime now) {
    if (!_initialized || _lockedByLevel) co_return;
    OnEverySecond(now);
    co_await ShowIntro();
}

void DailyChallageSystem::OnEverySecond(DateTime now) {
    if (!_initialized || _lockedByLevel) return;
    // Expects the raw clock time, since Challenges.Now is applied here; passing ClockNow() would
    // apply it twice.
    Challenges.OnEverySecond(Challenges.Now(now));
}

std::string DailyChallageSystem::ProgressText() const {
    if (!Challenges.ActiveData || !Challenges.ActiveMeta) return {};
    return std::to_string(Challenges.ActiveData->TargetsCollected) + "/" + std::to_string(Challenges.ActiveMeta->TargetCount);
}

std::string DailyChallageSystem::TimeText() const { return FormatTimeFull(Challenges.TimeRest); }

void DailyChallageSystem::RedrawOnEverySecond() {
    if (_dontRedraw || !Challenges.ActiveData || !Challenges.ActiveMeta) return;
    if (Challenges.ActiveData->RewardCollected) {
        RemoveIcon();
        return;
    }
    if (!Icon) {
        Icon = EventIcon::Create(kIconId, _ctx->LeftPanel());
        Icon->Listen([this] { ShowPopUp(); });
    }
    Icon->SetIcon(Challenges.ActiveMeta->Icon);
    Icon->SetReady(Challenges.TasksDone());
    Icon->TimerText(TimeText());
    Icon->CounterText(ProgressText());
    ui::ChallangeProgress* progress = _ctx->Ui->ChallangeProgress;
    progress->SetTime(TimeText());
    progress->SetProgress(ProgressText());
}

void DailyChallageSystem::RemoveIcon() {
    if (EventIcon* icon = Icon.Get()) icon->Remove();
    // With Icon cleared, a later redraw creates a fresh one unless the reward is collected.
    Icon = {};
}

void DailyChallageSystem::OnBombAssembly(BombType type, eng::Vec3 position) {
    if (!_initialized || _lockedByLevel || Challenges.TasksDone() || !Challenges.ActiveMeta) return;
    if (type != Challenges.ActiveMeta->BombType) return;
    // Only a running tally; the profile is untouched until OnGameEnd.
    ++_collectedDuringGameplay;
    _ctx->Routiner->StartTask(DelayedAssemblyFx(Challenges.ActiveMeta->FxAssembly, position));
}

// The name is taken by value because the coroutine still needs it after the wait, when ActiveMeta
// may have changed.
eng::Task DailyChallageSystem::DelayedAssemblyFx(std::string fx, eng::Vec3 position) {
    co_await eng::Wait(kDelay);
    FxMap::CreateSilent(Effect(fx), position, nullptr);
}

eng::Task DailyChallageSystem::OnLevelUp() {
    if (!_initialized) co_return;
    _lockedByLevel = _ctx->Config->Profile.LevelIndex < Challenges.LockedLevel;
    if (_lockedByLevel) co_return;
    if (_wasLockedByLevel) {
        // The level that unlocked the challenge introduces it.
        _wasLockedByLevel = false;
        co_await eng::Wait(kDelay);
        OnEverySecond(_ctx->Clock->Now());
        _ctx->Co(ShowIntro());
    } else {
        co_await OnGameEnd();
    }
    // Also drops the tally where OnGameEnd returned early or the challenge was just unlocked.
    _collectedDuringGameplay = 0;
}

eng::Task DailyChallageSystem::OnGameEnd() {
    if (_lockedByLevel || Challenges.TasksDone()) co_return;
    DailyChallengeData& data = *Challenges.ActiveData;
    // Holds the icon and window at their old numbers while the win effect plays; it must be
    // cleared before the redraw below.
    _dontRedraw = true;
    const int n = _collectedDuringGameplay;
    // Capped at the target: with 7 of 10 stored and 5 collected, 10 is saved, while the label
    // still shows +5.
    data.TargetsCollected = std::min(data.TargetsCollected + n, Challenges.ActiveMeta->TargetCount);
    _collectedDuringGameplay = 0;
    SaveProfile();

    eng::GameObject* at = Icon ? Icon->Owner() : _ctx->LeftPanel();
    const eng::Vec3 world = UiGameplayScreen::CanvasToWorld(ui::CanvasCenter(at), _ctx->Routiner->GetEngine().MainCamera());
    if (eng::GameObject* fx = FxMap::CreateSilent(Effect(Challenges.ActiveMeta->FxOnWin), world, nullptr)) {
        if (eng::GameObject* label = fx->Find("Text"))
            if (auto* text = label->GetComponent<eng::Text>()) text->Value = "+" + std::to_string(n);
        if (auto* mono = fx->GetComponent<FxMono>()) co_await mono->WaitDismiss();
    }
    _dontRedraw = false;
    // Redrawn with the countdown of now: a done challenge's stops at once.
    OnEverySecond(_ctx->Clock->Now());
    if (Challenges.TasksDone()) _ctx->Co(ShowComplete());
}

eng::Task DailyChallageSystem::ShowIntro() {
    if (!Challenges.ActiveData || Challenges.ActiveData->RewardCollected) co_return;
    // Copied, as Stop may null ActiveMeta while the window is open.
    const DailyChallengeConfig meta = *Challenges.ActiveMeta;
    co_await _ctx->InTurn(_ctx->Ui->ChallangeProgress->Show(ProgressText(), TimeText(), meta));
}

void DailyChallageSystem::ShowPopUp() {
    if (_completing || _ctx->Ui->ChallangeProgress->Waiting()) return;
    if (Challenges.TasksDone()) _ctx->Co(ShowComplete());
    else _ctx->Co(ShowIntro());
}

eng::Task DailyChallageSystem::ShowComplete() {
    if (_completing || !Challenges.HasUncollectedReward()) co_return;
    // Blocks a second run, from an icon click or a level end, while the windows below are awaited.
    _completing = true;
    const DailyChallengeConfig meta = *Challenges.ActiveMeta;
    co_await _ctx->InTurn(_ctx->Ui->ChallangeComplete->Show(meta));
    const std::vector<Resource> rewards = {meta.Reward};
    co_await _ctx->InTurn(_ctx->ShowChest(rewards, false));
    // Set before the redraw, which removes the icon on seeing it. Nothing suspends from here to
    // the save, so the flag and the resources are stored together.
    Challenges.ActiveData->RewardCollected = true;
    RedrawOnEverySecond();
    _ctx->Config->AddResources(rewards, true);
    SaveProfile();
    _completing = false;
}

void DailyChallageSystem::AddHour() {
    Challenges.AddHour(_ctx->Clock->Now());
    // Ticks at once so the shifted time shows without waiting for the next second.
    OnEverySecond(_ctx->Clock->Now());
}

void DailyChallageSystem::AddDay() {
    Challenges.AddDay(_ctx->Clock->Now());
    OnEverySecond(_ctx->Clock->Now());
}

}  // namespace m2
