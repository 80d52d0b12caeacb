#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/Resource.h"
#include "engine/Components.h"
#include "ui/UiLayout.h"

namespace m2::ui {

class UiButton;

// The text under a reward's icon: hours for timed ones ("3h" for "infinite_heart"), the amount
// from 50 on ("2500"), "x3" below.
std::string RewardText(const Resource& reward);
// A reward: its icon with its amount under it, as the shop, the chests and the dialogs show it.
eng::GameObject* MakeReward(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const Resource& reward);
// The picture of a reward id among the interface sprites ("icon_coins", else the id itself).
std::string RewardIcon(eng::Engine& engine, const std::string& id);

// A store lot on a card: its name, what it holds and its price on the buy button. The price is
// a placeholder until the store gives its own.
class UiShopLotItem : public eng::Component {
public:
    eng::Text* Header = nullptr;
    UiButton* BuyBtn = nullptr;

    // Builds the card over the owner's rectangle; the buy button calls `buyLot` with the lot.
    virtual void Init(const ResourcesLot& lot, std::function<void(const ResourcesLot&)> buyLot);
    virtual void SetCost(const std::string& text);
    virtual const ResourcesLot& GetLot() const { return _lot; }
    std::string Cost() const;

protected:
    ResourcesLot _lot;
};

// A small lot: one picture per reward (the first keeps the card's own picture), each with its
// amount. Placeholder price: the cost's count and id ("1$").
class UiShopLot : public UiShopLotItem {
public:
    static constexpr int kSlots = 4;
    static constexpr const char* kFirstPicture = "coin";

    std::vector<eng::GameObject*> Slots;

    void Init(const ResourcesLot& lot, std::function<void(const ResourcesLot&)> buyLot) override;
};

// A pack: three figures from its rewards, the coins, the last pre-level booster and the last
// other reward. Placeholder price: the cost's count with cents ("5.00").
class UiShopLotPack : public UiShopLotItem {
public:
    // The rewards the three figures show (a missing one is left out); by the rule above.
    static std::vector<Resource> Figures(const std::vector<Resource>& rewards);

    std::vector<eng::GameObject*> Slots;

    void Init(const ResourcesLot& lot, std::function<void(const ResourcesLot&)> buyLot) override;
};

}  // namespace m2::ui
