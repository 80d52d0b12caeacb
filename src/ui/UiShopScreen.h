#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Resource.h"
#include "engine/Components.h"
#include "ui/UiPopUp.h"

namespace m2 {
class Config;
}

namespace m2::ui {

class UiButton;
class UiScrollView;

// The text under a reward's icon: "x3" for items, the amount for coins, hours for infinite
// hearts ("3h").
std::string RewardText(const Resource& reward);
// A reward: its icon with its amount under it, as the shop, the chests and the dialogs show it.
eng::GameObject* MakeReward(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const Resource& reward);

// One shop lot: its name, its rewards and its price button ("Buy").
struct UiShopLot {
    eng::GameObject* Root = nullptr;
    UiButton* Buy = nullptr;
    ResourcesLot Lot;

    static UiShopLot Make(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const ResourcesLot& lot);
};

// What a shop's buy button does: the store runs the purchase; without a store the player is
// told purchases are not available (the shop never silently does nothing).
using ShopBuyHandler = std::function<void(const ResourcesLot& lot, UiButton* button)>;

// The shop screen: the big lots, then the coin lots, in one scrolling list.
class UiShopScreen : public eng::Component {
public:
    UiScrollView* List = nullptr;
    std::vector<UiShopLot> Lots;
    ShopBuyHandler CbBuy;

    void Build();
    void Init(Config& config);
    void OnEnter();
    void OnExit();
};

// The in-level shop: coin lots in a pop-up that the flow waits on until its close button.
class UiGameplayShop : public UiDialog {
public:
    std::vector<UiShopLot> Lots;
    ShopBuyHandler CbBuy;

    void Build();
    void Init(Config& config);
};

}  // namespace m2::ui
