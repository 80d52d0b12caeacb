/*
 * Runs a dialog's advertisement button from opening to outcome. Open keeps the button in step with
 * readiness, OnPress starts Watch as a task of the dialog, and _watching blocks a second press
 * until the showing ends.
 */
#include "ui/UiAdsOffer.h"

#include "presentation/Loc.h"
#include "ui/UiButton.h"
#include "ui/UiHint.h"
#include "ui/UiLayout.h"
#include "ui/UiPopUp.h"

namespace m2::ui {

void UiAdsOffer::Open(UiButton* button) {
    _button = button;
    _watching = false;
    Refresh();
    if (CbWaitReady) CbWaitReady([this] { Refresh(); });
}

void UiAdsOffer::Close() {
    if (CbClearReady) CbClearReady();
}

void UiAdsOffer::Refresh() {
    if (_button) _button->SetInteractable(Ready() && !_watching);
}

void UiAdsOffer::OnPress(UiDialog& dialog, std::function<void(bool watched)> done) {
    if (_watching) return;
    if (!Ready()) {
        if (_button) UiHint::Create(dialog.Owner()->Parent(), Loc::Text("ads.not_available"), CanvasCenter(_button->Owner()).y + 150);
        return;
    }
    _watching = true;
    Refresh();
    dialog.StartTask(Watch(&dialog, std::move(done)));
}

eng::Task UiAdsOffer::Watch(UiDialog* dialog, std::function<void(bool)> done) {
    bool watched = false;
    co_await CbShowAds(watched);
    _watching = false;
    // The outcome is handed over before the dialog closes, so whoever waits for the closing finds
    // it set.
    if (done) done(watched);
    dialog->CloseNeutral();
}

}  // namespace m2::ui
