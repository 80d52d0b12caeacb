/*
 * Ties the live events to one context, one profile and one timer. Init creates the events, Run
 * starts them from the profile, and once SetActive(true) has started the timer, OnEverySecond
 * passes its time on to them. Run does not start the special offer itself: the level-up event's
 * hooks renew its record and run it, and both hold back while the first offer is open. Init must
 * come before Run, which uses the objects it creates.
 */
#include "events/MetagameEventsSystem.h"

#include "core/Config.h"
#include "engine/Engine.h"
#include "events/EventTicks.h"
#include "presentation/Loc.h"
#include "ui/UiButton.h"
#include "ui/UiHierarhy.h"
#include "ui/UiLangFollower.h"
#include "ui/UiSettingsScreen.h"

namespace m2 {

MetagameEventsSystem::MetagameEventsSystem(Config& config, ui::UiHierarhy& ui, eng::Component& mono, eng::Component& routiner)
    : _mono(&mono) {
    Context.Config = &config;
    Context.Ui = &ui;
    Context.Routiner = &routiner;
    Context.Clock = &routiner.GetEngine().Clock();
}

MetagameEventsSystem::~MetagameEventsSystem() {
    if (_profileListener) Context.Config->OnResourcesReInit.Remove(_profileListener);
}

void MetagameEventsSystem::Init() {
    Timer = std::make_unique<m2::Timer>(*Context.Routiner);
    Timer->OnSecond = [this](DateTime now) { OnEverySecond(now); };
    _active = false;
    // The level-up event and the offers keep a pointer to Context, not a copy, so a field set in
    // it later still reaches them.
    LevelUp = std::make_unique<LevelUpEventNew>(Context);
    FirstOffer = std::make_unique<FirstOfferEvent>(Context);
    SpecialOffer = std::make_unique<SpecialOfferEventNew>(Context, Context.Config->Meta.SpecialOfferEvent);
    DailyChallage = std::make_unique<DailyChallageSystem>(Context);
    // The check keeps a repeated Init from adding a second listener, which would restart the
    // events twice for one replaced profile.
    if (!_profileListener) _profileListener = Context.Config->OnResourcesReInit.Add([this] { OnProfileReplaced(); });
    BindChallengeClock();
    // A broken level-up cycle is found at start-up, not when the event first unlocks.
    if (const auto& levelUp = Context.Config->Meta.LevelUpEventNew) TimeDataController::CheckCycle(levelUp->EventTime, LevelUpEventNew::kTimeKey);
}

void MetagameEventsSystem::Run() {
    Config& config = *Context.Config;
    // From now on a replaced profile restarts the events; before the first Run there is nothing to
    // restart.
    _ran = true;
    WinInRow.Init(config, *_mono);
    // Must run before the level-up event, whose Run can call the activation hook at once, and that
    // hook asks whether the first offer is open. The hooks are set before that Run for the same
    // reason.
    FirstOffer->Run(config.Meta.FirstOfferEvent, config.Profile.FirstOfferEvent);
    LevelUp->CbOnReset = [this] { OnLevelUpReset(); };
    LevelUp->CbOnActivate = [this] { OnLevelUpActivate(); };
    LevelUp->Run(config.Meta.LevelUpEventNew, config.Profile.LevelUpEventNew);
    DailyChallage->Init();
    Context.Routiner->StartTask(DailyChallage->Run(Context.Clock->Now()));
}

void MetagameEventsSystem::BindChallengeClock() {
    ui::UiSettingsScreen* settings = Context.Ui->SettingsScreen;
    if (!settings || !settings->ChallengeHourBtn) return;
    auto text = [this] {
        const std::string& dev = DailyChallage->Challenges.DevNow;
        return dev.empty() ? Loc::Text("settings.cheat_clock") : dev;
    };
    ui::FollowLanguage(settings->ChallengeTime, text);
    eng::Text* label = settings->ChallengeTime;
    settings->ChallengeHourBtn->OnClick([this, label, text] {
        DailyChallage->AddHour();
        label->Value = text();
    });
    settings->ChallengeDayBtn->OnClick([this, label, text] {
        DailyChallage->AddDay();
        label->Value = text();
    });
}

void MetagameEventsSystem::OnProfileReplaced() {
    if (!_ran) return;
    // Stopping first is needed: the first offer, for one, keeps a Time it already has and would go
    // on with the old profile's window.
    LevelUp->Stop();
    FirstOffer->Stop();
    SpecialOffer->Stop();
    DailyChallage->Stop();
    Run();
}

void MetagameEventsSystem::OnGameInitialEnter() {
    Run();
    FirstOffer->OnGameEnter();
    // The first offer takes precedence, so at most one of the two offers asks for its pop-up here.
    if (!FirstOffer->IsActive()) SpecialOffer->OnGameEnter();
}

void MetagameEventsSystem::SetActive(bool active) {
    _active = active;
    if (active) Timer->Start();
    else Timer->Stop();
}

void MetagameEventsSystem::OnEverySecond(DateTime now) {
    const int64_t t = ticks::Of(now);
    // Comes before the special offer's tick, so an offer opened by this tick is already ticked in
    // the same second.
    LevelUp->OnEverySecond(t);
    FirstOffer->OnEverySecond(t);
    SpecialOffer->OnEverySecond(t);
    DailyChallage->OnEverySecond(now);
}

eng::Task MetagameEventsSystem::OnLevelUp() {
    LevelUp->OnLevelUp();
    FirstOffer->OnLevelUp();
    co_await DailyChallage->OnLevelUp();
}

// A new level-up cycle is a new cycle of the special offer too, unless the first offer is open.
void MetagameEventsSystem::OnLevelUpReset() {
    Config& config = *Context.Config;
    if (FirstOffer->IsActive() || !config.Profile.SpecialOfferEvent) return;
    // With the start copied, SpecialOfferEventNew::Calc finds the record in step with the cycle
    // and does not renew it again. Nothing is saved here, as the level-up event's cbResetData
    // saves right after this hook. If the first offer is open, the record stays old and Calc
    // renews it later.
    config.Profile.SpecialOfferEvent->LastStartTime = LevelUp->Data->LastStartTime;
    config.Profile.SpecialOfferEvent->Collected = false;
}

void MetagameEventsSystem::OnLevelUpActivate() {
    if (!FirstOffer->IsActive()) SpecialOffer->Run(LevelUp->Time, Context.Config->Profile.SpecialOfferEvent);
}

}  // namespace m2
