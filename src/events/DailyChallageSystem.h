#pragma once
#include <memory>

#include "core/ChipMeta.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Task.h"
#include "events/DailyChallengesConfig.h"
#include "events/EventIcon.h"
#include "events/EventsContext.h"

namespace m2 {

// The daily challenge: bombs of one kind assembled while levels are played are credited at the
// next won level; the challenge rotates at midnight UTC when it expires, and a completed one
// pays its reward once the player opens it. Locked below a level; idle without a list.
class DailyChallageSystem {
public:
    static constexpr const char* kIconId = "challenge";
    static constexpr float kDelay = 0.5f;

    explicit DailyChallageSystem(const EventsContext& context) : _ctx(&context) {}
    DailyChallageSystem(const DailyChallageSystem&) = delete;
    DailyChallageSystem& operator=(const DailyChallageSystem&) = delete;
    ~DailyChallageSystem();

    DailyChallengesConfig Challenges;
    eng::Handle<EventIcon> Icon;

    // The list from the economy file, the profile's record (made when missing) and the running
    // challenge; the assemblies of the gameplay from here on.
    void Init();
    bool Initialized() const { return _initialized; }
    // The start-up check and the progress pop-up.
    eng::Task Run(DateTime now);
    // Idle again with no icon (the profile was replaced); Init starts it anew.
    void Stop();
    void OnEverySecond(DateTime now);
    eng::Task OnLevelUp();
    void OnBombAssembly(BombType type, eng::Vec3 position);
    // The icon's tap: the completion when done, else the progress.
    void ShowPopUp();
    void SaveProfile();
    bool Locked() const { return _lockedByLevel; }
    // Assemblies counted since the last won level.
    int CollectedDuringGameplay() const { return _collectedDuringGameplay; }
    // The developer controls: move the challenge's "now" on (and redraw at once).
    void AddHour();
    void AddDay();

    std::string ProgressText() const;
    std::string TimeText() const;

private:
    void RedrawOnEverySecond();
    eng::Task OnGameEnd();
    eng::Task ShowIntro();
    eng::Task ShowComplete();
    eng::Task DelayedAssemblyFx(std::string fx, eng::Vec3 position);
    void RemoveIcon();
    DateTime ClockNow() const;

    const EventsContext* _ctx;
    bool _initialized = false;
    int _collectedDuringGameplay = 0;
    bool _lockedByLevel = true;
    bool _wasLockedByLevel = true;
    bool _dontRedraw = false;
    bool _completing = false;
    class GameplayEventsHandler* _handler = nullptr;
};

}  // namespace m2
