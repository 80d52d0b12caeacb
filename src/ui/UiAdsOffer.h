#pragma once
#include <functional>

#include "engine/Task.h"

namespace m2::ui {

class UiButton;
class UiDialog;

// The advertisement button of a dialog: pressable only while an advertisement is ready, and as
// soon as one gets ready while the dialog is open; a press plays one, after which the dialog
// closes with the outcome. The application connects it to the advertisement service; left
// unconnected, the button says videos are not available.
class UiAdsOffer {
public:
    std::function<bool()> CbAdsReady;
    std::function<eng::Task(bool& watched)> CbShowAds;
    // Calls its argument whenever an advertisement becomes ready, until CbClearReady.
    std::function<void(std::function<void()>)> CbWaitReady;
    std::function<void()> CbClearReady;

    bool Ready() const { return CbShowAds && (!CbAdsReady || CbAdsReady()); }
    bool Watching() const { return _watching; }

    // While the dialog shows.
    void Open(UiButton* button);
    void Close();
    // The button's press: plays an advertisement on `dialog` and closes it with WasAds set
    // through `done(watched)`; says so when none is there.
    void OnPress(UiDialog& dialog, std::function<void(bool watched)> done);
    // Back from something that made every button rest.
    void Refresh();

private:
    eng::Task Watch(UiDialog* dialog, std::function<void(bool)> done);
    UiButton* _button = nullptr;
    bool _watching = false;
};

}  // namespace m2::ui
