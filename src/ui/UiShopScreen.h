#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Resource.h"
#include "engine/Components.h"
#include "ui/UiPopUp.h"
#include "ui/UiShopLot.h"

namespace m2 {
class Config;
}

namespace m2::ui {

class UiButton;
class UiScrollView;

// The store lots of one shop: the big lots (packs) and the small ones (coins) in a scrolling
// list, their prices from the store, and the show of what a purchase brought. Both shops share it.
class ShopLots {
public:
    std::vector<UiShopLotItem*> Big;
    std::vector<UiShopLotItem*> Small;

    // Lot views for every lot of the configuration, in its order, under `content`.
    void Build(eng::GameObject* content, const Config& config, std::function<void(const ResourcesLot&)> buyLot);
    // Lays the lots out for a list `width` wide, the first `bigShown` and `smallShown` of each
    // kind shown; returns the content's length.
    float Layout(float width, size_t bigShown, size_t smallShown);
    std::vector<UiShopLotItem*> All() const;

    // Prices follow the store: filled now and again once the store comes up.
    void SubscribePrices();
    void UpdateLotCost();
    // The purchase-reward display: what the lot brought, then its coins flying to `coins`.
    static eng::Task ShowPurchase(ResourcesLot lot, eng::Handle<eng::Text> coins);

private:
    int _initDone = 0;
};

// The shop screen of the bottom bar: packs, then coin lots, in one scrolling list.
class UiShopScreen : public eng::Component {
public:
    UiScrollView* List = nullptr;
    eng::GameObject* CoinsPanel = nullptr;
    eng::Text* CoinsText = nullptr;
    ShopLots Lots;
    // The counter coins fly to when the shop's own is hidden (the top bar's); set by the application.
    eng::Text* OuterCoins = nullptr;

    void Build();
    void Init(Config& config);
    void OnEnter();
    void OnExit();
    void TryIap(const ResourcesLot& lot);
    void OnIapSucess(const ResourcesLot& lot);
    void UpdateLotCost() { Lots.UpdateLotCost(); }
    void UpdateCoinsCount();

private:
    Config* _config = nullptr;
};

// The in-level shop: a pop-up that the flow waits on until its close button. It opens with two
// packs and two coin lots; its expand button shows them all.
class UiGameplayShop : public UiDialog {
public:
    static constexpr size_t kCollapsedLots = 2;

    UiScrollView* List = nullptr;
    eng::Text* CoinsText = nullptr;
    UiButton* ExpandBtn = nullptr;
    ShopLots Lots;

    void Build();
    void Init(Config& config);
    void TryIap(const ResourcesLot& lot);
    void OnIapSucess(const ResourcesLot& lot);
    void UpdateLotCost() { Lots.UpdateLotCost(); }
    void UpdateCoinsCount();
    void ExpandCollapse(bool doExpand);
    bool Expanded() const { return _expanded; }

protected:
    void OnShow() override;

private:
    Config* _config = nullptr;
    bool _expanded = false;
};

}  // namespace m2::ui
