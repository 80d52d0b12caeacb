#pragma once
#include <functional>
#include <string>

#include "ui/UiAdsOffer.h"
#include "ui/UiPopUp.h"

namespace m2 {
class Config;
}

namespace m2::ui {

class UiButton;

// Out of lives: the hearts held, the time to the next one, a refill for coins and a heart for
// watching an advertisement (offered only below a full stock).
class UiNoMoreHearts : public UiDialog {
public:
    static constexpr int kMaxHearts = 5;

    bool WasAds = false;
    bool AdsSuccess = false;
    eng::Text* Title = nullptr;
    eng::Text* HeartsText = nullptr;
    eng::Text* TimeText = nullptr;
    UiButton* BuyBtn = nullptr;
    UiButton* VideoBtn = nullptr;

    // The time text follows the heart controller while shown; set by the application.
    std::function<void()> CbSubscribe;
    std::function<void()> CbUnsubscribe;
    // The video button's service.
    UiAdsOffer Ads;

    void Build();
    void Init(Config& config) { _config = &config; }
    eng::Task ShowHearts();
    void OnTime(const std::string& time);

protected:
    void ClearFlags() override {
        UiDialog::ClearFlags();
        WasAds = AdsSuccess = false;
    }

private:
    Config* _config = nullptr;
};

}  // namespace m2::ui
