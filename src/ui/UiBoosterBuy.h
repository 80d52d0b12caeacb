#pragma once
#include <string>

#include "core/Resource.h"
#include "ui/UiPopUp.h"

namespace m2 {
class Config;
}

namespace m2::ui {

class UiButton;

// The purchase of one booster lot for coins: its picture, "x" and the count, its name and what
// it does, and the price on the buy button. WasOk after a buy; a short purse first shows the
// out-of-coins hint over the button.
class UiBoosterBuy : public UiDialog {
public:
    eng::SpriteRenderer* Icon = nullptr;
    eng::Text* CountText = nullptr;
    eng::Text* Caption = nullptr;
    eng::Text* About = nullptr;
    UiButton* BuyBtn = nullptr;
    ResourceLot Lot;

    void Build();
    void Init(Config& config) { _config = &config; }
    eng::Task ShowLot(const ResourceLot& lot);

private:
    Config* _config = nullptr;
};

}  // namespace m2::ui
