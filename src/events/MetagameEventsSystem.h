#pragma once
#include <memory>

#include "events/DailyChallageSystem.h"
#include "events/EventsContext.h"
#include "events/FirstOfferEvent.h"
#include "events/LevelUpEventNew.h"
#include "events/SpecialOfferEventNew.h"
#include "meta/MetaController.h"
#include "meta/Timer.h"
#include "meta/WinInRowController.h"

namespace m2 {

// The live events beside the levels: the win streak, the level-up event, the two offers and the
// daily challenge. Created at start-up, run at the first entry to the map, ticked every second
// once active, and told about every won level. The events never stop; SetActive(false) only
// stops their clock.
class MetagameEventsSystem : public IMetagameEvents {
public:
    // `mono` and `routiner` run the clocks and frame tasks (the application controller).
    MetagameEventsSystem(Config& config, ui::UiHierarhy& ui, eng::Component& mono, eng::Component& routiner);
    ~MetagameEventsSystem() override;

    std::unique_ptr<m2::Timer> Timer;
    WinInRowController WinInRow;
    std::unique_ptr<LevelUpEventNew> LevelUp;
    std::unique_ptr<FirstOfferEvent> FirstOffer;
    std::unique_ptr<SpecialOfferEventNew> SpecialOffer;
    std::unique_ptr<DailyChallageSystem> DailyChallage;
    EventsContext Context;

    void Init() override;
    // Starts every event as the profile and the clock say.
    void Run();
    // The first entry to the map after start-up: Run, then the offers' pop-ups.
    void OnGameInitialEnter();
    void SetActive(bool active) override;
    bool Active() const { return _active; }
    bool HasRun() const { return _ran; }
    void OnEverySecond(DateTime now);
    eng::Task OnLevelUp() override;

private:
    void OnLevelUpReset();
    // After a profile reset every event starts again from the new profile.
    void OnProfileReplaced();
    // The settings' cheats move the daily challenge's clock on.
    void BindChallengeClock();
    void OnLevelUpActivate();

    eng::Component* _mono;
    bool _active = false;
    bool _ran = false;
    int _profileListener = 0;
};

}  // namespace m2
