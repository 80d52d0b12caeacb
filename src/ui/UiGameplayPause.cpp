/*
 * Lays out the pause pop-up and links its controls to callbacks that its owner fills in. Build
 * must run first, because Init and ShowPause use the buttons and switches it creates. The handlers
 * only pass the event on; they change neither the sound nor the level themselves.
 */
#include "ui/UiGameplayPause.h"

#include "ui/UiWidgets.h"

namespace m2::ui {

void UiGameplayPause::Build() {
    BuildFrame({860, 1000});
    BuildHeader("pause.title");
    auto row = [&](const char* name, float y, const char* key) {
        eng::GameObject* r = MakeNode(Panel, name, RectSpec::At(anchor::Top, {0, y}, {700, 130}));
        MakeLocText(r, "Label", RectSpec{{0, 0}, {0.65f, 1}, {0, 0}, {0, 0}}, key, TextStyle::Dark(style::Body, true).Aligned(eng::Text::Align::Left));
        return r;
    };
    SoundToggle = MakeToggle(row("Sound", -230, "settings.sound"), "SoundToggle", RectSpec::At(anchor::Right, {-70, 0}, {120, 120}), "sound", "sound_off");
    MusicToggle = MakeToggle(row("Music", -370, "settings.music"), "MusicToggle", RectSpec::At(anchor::Right, {-70, 0}, {120, 120}), "music", "music_off");
    ContinueBtn = MakeButton(Panel, "ContinueBtn", RectSpec::At(anchor::Bottom, {0, 320}, {500, 140}), "button_green", "pause.continue");
    ExitBtn = MakeButton(Panel, "ExitBtn", RectSpec::At(anchor::Bottom, {0, 140}, {500, 140}), "button_red", "pause.exit");
    WinBtn = MakeButton(Panel, "WinBtn", RectSpec::At(anchor::Top, {-170, -520}, {300, 110}), "button_yellow", "pause.win", TextStyle::Bright(style::Body));
    FailBtn = MakeButton(Panel, "FailBtn", RectSpec::At(anchor::Top, {170, -520}, {300, 110}), "button_grey", "pause.fail", TextStyle::Bright(style::Body));
    SoundToggle->OnChanged([this](bool on) {
        if (CbSound) CbSound(on);
    });
    MusicToggle->OnChanged([this](bool on) {
        if (CbMusic) CbMusic(on);
    });
    // Captures the address of the callback field, not its present value, so a callback assigned or
    // replaced after Build is used at the next click and an empty one is skipped. The address
    // points into this component, which must therefore outlive the click handler.
    auto wire = [](UiButton* b, std::function<void()>* cb) {
        b->OnClick([cb] {
            if (*cb) (*cb)();
        });
    };
    wire(ContinueBtn, &CbContinue);
    wire(ExitBtn, &CbExit);
    wire(WinBtn, &CbWin);
    wire(FailBtn, &CbFail);
    // Closing the window counts as continuing: it runs the same callback as ContinueBtn.
    BuildCloseButton()->GetComponent<UiButton>()->OnClick([this] {
        if (CbContinue) CbContinue();
    });
}

void UiGameplayPause::Init(bool cheatsEnabled) {
    WinBtn->Owner()->SetActive(cheatsEnabled);
    FailBtn->Owner()->SetActive(cheatsEnabled);
}

void UiGameplayPause::ShowPause(bool soundOn, bool musicOn) {
    // Both switches take the caller's state before Show, so the window opens with the current
    // settings.
    SoundToggle->SetSilently(soundOn);
    MusicToggle->SetSilently(musicOn);
    Show();
}

}  // namespace m2::ui
