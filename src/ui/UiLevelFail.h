#pragma once
#include <functional>

#include "core/Resource.h"
#include "ui/UiAdsOffer.h"
#include "ui/UiPopUp.h"

namespace m2 {
class Config;
}

namespace m2::ui {

class UiButton;
class UiGroupAlpha;

// Out of moves: extra moves for coins or for an advertisement, or give up. The streak panel
// replaces the common one while the player holds streak bombs (they are lost by giving up). The
// preview buttons fade the dialog away so the board can be seen, and back.
class UiLevelFail : public UiDialog {
public:
    static constexpr float kPreviewFade = 0.8f;

    bool WasAds = false;
    bool AdsSuccess = false;
    eng::GameObject* CommonPanel = nullptr;
    eng::GameObject* StreakPanel = nullptr;
    eng::Text* MovesText = nullptr;
    UiButton* BuyBtn = nullptr;
    UiButton* AdsBtn = nullptr;
    UiButton* CloseBtn = nullptr;
    UiButton* PreviewBtn = nullptr;
    UiButton* PreviewBackBtn = nullptr;
    Resource Cost;

    // The advertisement button's service.
    UiAdsOffer Ads;

    void Build();
    void Init(Config& config) { _config = &config; }
    eng::Task ShowCost(const Resource& cost, bool hasStreakBoosters);
    bool InPreview() const { return _preview; }

protected:
    void ClearFlags() override {
        UiDialog::ClearFlags();
        WasAds = AdsSuccess = false;
    }

private:
    void SetPreview(bool preview);
    Config* _config = nullptr;
    UiGroupAlpha* _alpha = nullptr;
    bool _preview = false;
};

}  // namespace m2::ui
