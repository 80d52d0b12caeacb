#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Resource.h"
#include "meta/Timer.h"

namespace m2 {

class Config;

// The win streak: consecutive wins, up to MaxWins, counted during a repeating window (open for
// DurationTime from LastStartTime, then closed for TurnedOffTime, then a new window with the
// count at 0), and only from level index MinLevelIndex on. While it counts, levels started from
// the map begin with extra bombs. The window survives restarts through the profile; the count
// is saved by the callers of OnWin and OnFail.
class WinInRowController {
public:
    static constexpr int MaxWins = 3;
    static constexpr int MinLevelIndex = 20;

    WinInRowController() = default;
    WinInRowController(const WinInRowController&) = delete;
    WinInRowController& operator=(const WinInRowController&) = delete;

    m2::Config* Config = nullptr;
    std::unique_ptr<m2::Timer> Timer;
    DateTime LastStartTime{};
    DateTime Now{};
    Duration DurationTime{0};
    Duration TurnedOffTime{0};

    // The main screen's streak display; each is called only when set.
    std::function<void(int count)> CbUpdateWinInRowCount;
    std::function<void(const std::string& time)> CbUpdateWinInRowText;
    std::function<void(bool isActive)> CbUpdateWinInRowActivity;
    // Whether the map is on screen (the countdown is drawn only there).
    std::function<bool()> CbIsOnMainScreen;

    bool IsActive() const;
    bool HasBoosters() const;
    int WinsInRow() const;
    // The bombs a level started from the map begins with: nothing unless the streak counts.
    std::vector<Resource> StartBombs() const;
    // The time left in the open window, as the main screen shows it.
    std::string TimeText() const;

    // Takes the window from the profile and starts the clock on `mono` (the configuration must
    // outlive the controller).
    void Init(m2::Config& config, eng::Component& mono);
    void OnWin();
    void OnFail();
    // The first map visit at level index 20 shows the streak without waiting for a window.
    void TryUnlockByLevel();
    void UpdateUI();
    void ReLoadConfig();
    // A new window from t with the count at 0; saves the profile.
    void ResetTo(DateTime t);
    void OnEverySecondActivity(DateTime now);
    void UpdateIsActive();
    void OnDeactivateByTime();
    void OnActivateByTime();
    void OnEveryMinuteOff(DateTime) {}

private:
    void UpdateCount();
    bool _IsActive = false;
};

}  // namespace m2
