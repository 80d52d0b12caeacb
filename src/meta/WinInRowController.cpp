/*
 * Keeps the streak's time window in step with the clock, stores count and window start in the
 * profile, and reports changes through callbacks. Init sets the configuration, durations and
 * timer, then restores the window; after that each tick goes through OnEverySecondActivity to
 * UpdateIsActive, which closes the window or opens the next. OnWin and OnFail change the count
 * only while the streak is active.
 */
#include "meta/WinInRowController.h"

#include <algorithm>

#include "core/Config.h"

namespace m2 {

bool WinInRowController::IsActive() const { return _IsActive && Config && Config->Profile.LevelIndex >= MinLevelIndex; }

bool WinInRowController::HasBoosters() const { return IsActive() && WinsInRow() > 0; }

int WinInRowController::WinsInRow() const { return Config ? Config->Profile.WinsInRow : 0; }

std::vector<Resource> WinInRowController::StartBombs() const {
    if (!IsActive() || WinsInRow() == 0) return {};
    const auto& rewards = Config->Meta.WinsInRowReward;
    // The cap lets a stored count above MaxWins use the entry for 3; a count without an entry
    // gives no bombs.
    auto it = rewards.find(std::min(WinsInRow(), MaxWins));
    return it == rewards.end() ? std::vector<Resource>{} : it->second;
}

std::string WinInRowController::TimeText() const {
    // Uses the time of the last tick or reload. Past the window's end the difference is negative
    // and reads 0:00.
    return FormatTimeFull(std::chrono::duration_cast<Duration>(LastStartTime + DurationTime - Now));
}

void WinInRowController::Init(m2::Config& config, eng::Component& mono) {
    Config = &config;
    Timer = std::make_unique<m2::Timer>(mono);
    DurationTime = Duration{config.Meta.WinsInRowDurationTime};
    TurnedOffTime = Duration{config.Meta.WinsInRowOffTime};
    // Needs the timer and both durations from above, and must precede Start, whose first tick
    // already tests the window.
    ReLoadConfig();
    Timer->OnSecond = [this](DateTime now) { OnEverySecondActivity(now); };
    Timer->Start();
    UpdateUI();
}

void WinInRowController::ReLoadConfig() {
    Now = Timer->NowTime();
    // The profile writes a window that never started as null, which reads back as empty.
    if (Config->Profile.LastWinsInRowStart.empty()) ResetTo(Now);
    else LastStartTime = ParseDateTime(Config->Profile.LastWinsInRowStart, Now);
    // A whole window and its pause have passed while the game was closed.
    if (LastStartTime + DurationTime + TurnedOffTime < Now) ResetTo(Now);
    // With a window of 100 s and a pause of 50 s, a start 120 s ago is neither reset nor active:
    // the pause is still running.
    _IsActive = Now < LastStartTime + DurationTime;
}

void WinInRowController::ResetTo(DateTime t) {
    LastStartTime = t;
    Config->Profile.WinsInRow = 0;
    Config->Profile.LastWinsInRowStart = DateTimeText(t);
    Config->SaveProfile();
}

void WinInRowController::OnEverySecondActivity(DateTime now) {
    Now = now;
    // Comes before the text, so a window that closes on this tick gets no further countdown.
    UpdateIsActive();
    if (_IsActive && CbIsOnMainScreen && CbIsOnMainScreen() && CbUpdateWinInRowText) CbUpdateWinInRowText(TimeText());
}

void WinInRowController::UpdateIsActive() {
    // One change per tick: after a long gap an active window closes now and the next opens on a
    // later tick.
    if (_IsActive && LastStartTime + DurationTime < Now) {
        OnDeactivateByTime();
    } else if (!_IsActive && LastStartTime + DurationTime + TurnedOffTime < Now) {
        // A count left from the closed window does not carry over.
        ResetTo(Now);
        // Must precede UpdateUI, which reports IsActive() to the display.
        OnActivateByTime();
        UpdateUI();
    }
}

void WinInRowController::OnDeactivateByTime() {
    _IsActive = false;
    if (CbUpdateWinInRowActivity) CbUpdateWinInRowActivity(false);
}

void WinInRowController::OnActivateByTime() { _IsActive = true; }

void WinInRowController::OnWin() {
    if (!IsActive()) return;
    Config->Profile.WinsInRow = std::min(Config->Profile.WinsInRow + 1, MaxWins);
    UpdateCount();
}

void WinInRowController::OnFail() {
    if (!IsActive()) return;
    Config->Profile.WinsInRow = 0;
    UpdateCount();
}

void WinInRowController::TryUnlockByLevel() {
    if (Config && Config->Profile.LevelIndex == MinLevelIndex) UpdateUI();
}

void WinInRowController::UpdateCount() {
    if (CbUpdateWinInRowCount) CbUpdateWinInRowCount(WinsInRow());
}

void WinInRowController::UpdateUI() {
    UpdateCount();
    if (CbUpdateWinInRowText) CbUpdateWinInRowText(TimeText());
    if (CbUpdateWinInRowActivity) CbUpdateWinInRowActivity(IsActive());
}

}  // namespace m2
