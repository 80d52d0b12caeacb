#pragma once
#include <functional>

#include "ui/UiPopUp.h"

namespace m2::ui {

class UiButton;
class UiToggle;

// The pause over a level: sound and music switches, continue, and give up. The win and fail
// buttons are a designer's shortcut and exist only with the cheats.
class UiGameplayPause : public UiPopUp {
public:
    UiToggle* SoundToggle = nullptr;
    UiToggle* MusicToggle = nullptr;
    UiButton* ContinueBtn = nullptr;
    UiButton* ExitBtn = nullptr;
    UiButton* WinBtn = nullptr;
    UiButton* FailBtn = nullptr;

    std::function<void(bool on)> CbSound;
    std::function<void(bool on)> CbMusic;
    std::function<void()> CbContinue;
    std::function<void()> CbExit;
    std::function<void()> CbWin;
    std::function<void()> CbFail;

    void Build();
    void Init(bool cheatsEnabled);
    void ShowPause(bool soundOn, bool musicOn);
};

}  // namespace m2::ui
