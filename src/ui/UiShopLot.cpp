/*
 * Builds shop cards and the small reward pictures that other screens share. The base Init makes
 * the card, its title and its buy button; each derived Init calls it first, adds its own row of
 * rewards and finishes with SetCost, which writes on that button. Init is meant to run once per
 * component, since it adds new children without removing earlier ones. Amounts are bound to the
 * language, so hour counts can be written again with another unit.
 */
#include "ui/UiShopLot.h"

#include "engine/Engine.h"
#include "engine/Error.h"
#include "presentation/Loc.h"
#include "ui/UiArt.h"
#include "ui/UiLangFollower.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

// Only an id that begins with "inf" counts as timed. The division drops the remainder: 5400
// seconds show as 1 hour, and anything under 3600 as 0.
std::string RewardText(const Resource& reward) {
    // Timed rewards are counted in seconds and shown in whole hours.
    if (reward.Id.rfind("inf", 0) == 0) return std::to_string(reward.Count / 3600) + Loc::Text("h");
    if (reward.Count >= 50) return std::to_string(reward.Count);
    return "x" + std::to_string(reward.Count);
}

std::string RewardIcon(eng::Engine& engine, const std::string& id) { return UiArt::Has(engine, "icon_" + id) ? "icon_" + id : id; }

namespace {
// The amount under a picture; an hour count carries the language's unit.
void RewardLabel(eng::GameObject* parent, const RectSpec& spec, const Resource& reward, const TextStyle& style) {
    eng::Text* text = MakeText(parent, "Text", spec, {}, style);
    // The lambda keeps its own copy of the reward, because it can run again after the caller's lot
    // is gone.
    FollowLanguage(text, [reward] { return RewardText(reward); });
}
}  // namespace

eng::GameObject* MakeReward(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const Resource& reward) {
    eng::GameObject* root = MakeNode(parent, name, spec);
    MakeImage(root, "Icon", RectSpec{{0.1f, 0.3f}, {0.9f, 1}, {0, 0}, {0, 0}}, RewardIcon(parent->GetEngine(), reward.Id));
    // Rewards sit on light cards: dark figures read there, light ones with a rim do not.
    RewardLabel(root, RectSpec{{0, 0}, {1, 0.32f}, {0, 0}, {0, 0}}, reward, TextStyle::Dark(style::Small, true));
    return root;
}

void UiShopLotItem::Init(const ResourcesLot& lot, std::function<void(const ResourcesLot&)> buyLot) {
    _lot = lot;
    eng::GameObject* o = Owner();
    auto* card = o->AddComponent<eng::SpriteRenderer>();
    SetImage(card, "panel_light");
    card->Mode = eng::SpriteRenderer::DrawMode::Sliced;
    Header = MakeLocText(o, "Title", RectSpec::TopBand(70, 18), "shop." + lot.IapId, TextStyle::Dark(style::Body, true));
    BuyBtn = MakeButton(o, "BuyBtn", RectSpec::At(anchor::Bottom, {0, 75}, {300, 110}), "button_green");
    // The click passes the stored copy, so the lot given to Init needn't outlive the call. An
    // empty `buyLot` makes the button do nothing.
    BuyBtn->OnClick([this, buyLot] {
        if (buyLot) buyLot(_lot);
    });
}

// Needs the button that Init creates, as does Cost, so neither may be called before it.
void UiShopLotItem::SetCost(const std::string& text) { ButtonLabel(BuyBtn)->Value = text; }

std::string UiShopLotItem::Cost() const { return ButtonLabel(BuyBtn)->Value; }

void UiShopLot::Init(const ResourcesLot& lot, std::function<void(const ResourcesLot&)> buyLot) {
    UiShopLotItem::Init(lot, std::move(buyLot));
    // Between the title and the price button.
    eng::GameObject* row = MakeNode(Owner(), "Rewards", RectSpec{{0, 0}, {1, 1}, {0, 25}, {-40, -250}});
    const eng::Vec2 area = RectOf(Owner())->Size() - eng::Vec2{40, 250};
    const int n = std::min<int>(kSlots, static_cast<int>(lot.Rewards.size()));
    // Cells share the width but stop growing at 170. On a card 500 wide the area is 460, so three
    // rewards get cells of about 153, centred at -153, 0 and 153, and sides of about 143 if the
    // height allows; two get the full 170. The guard avoids dividing by zero for a lot without
    // rewards.
    const float cell = n > 0 ? std::min(170.0f, area.x / n) : 170;
    const float side = std::min(cell - 10, area.y);
    Slots.clear();
    // kSlots slots are made whatever the lot holds, so indexes into Slots stay valid; the spare
    // ones are switched off and get no picture. Rewards past the fourth aren't drawn, though the
    // lot passed on by the buy button still has them.
    for (int i = 0; i < kSlots; ++i) {
        eng::GameObject* slot = MakeNode(row, "Slot" + std::to_string(i), RectSpec::Center({(i - (n - 1) / 2.0f) * cell, 0}, {side, side}));
        Slots.push_back(slot);
        if (i >= n) {
            slot->SetActive(false);
            continue;
        }
        const Resource& r = lot.Rewards[i];
        const std::string picture = i == 0 ? kFirstPicture : RewardIcon(GetEngine(), r.Id);
        MakeImage(slot, "Icon", RectSpec{{0.1f, 0.3f}, {0.9f, 1}, {0, 0}, {0, 0}}, picture);
        RewardLabel(slot, RectSpec{{0, 0}, {1, 0.32f}, {0, 0}, {0, 0}}, r, TextStyle::Dark(style::Small, true));
    }
    SetCost(eng::Format("{0}{1}", {std::to_string(lot.Cost.Count), lot.Cost.Id}));
}

// Later matches overwrite earlier ones, and the result keeps a fixed order whatever the input's.
// Coins, prelevel_bomb, prelevel_rocket and infinite_heart give coins, prelevel_rocket and
// infinite_heart. The pointers refer into `rewards` and are copied out before returning.
std::vector<Resource> UiShopLotPack::Figures(const std::vector<Resource>& rewards) {
    const Resource* coins = nullptr;
    const Resource* prelevel = nullptr;
    const Resource* other = nullptr;
    for (const Resource& r : rewards) {
        if (r.Id == "coins") coins = &r;
        else if (r.Id.find("prelevel") != std::string::npos) prelevel = &r;
        else other = &r;
    }
    std::vector<Resource> out;
    for (const Resource* r : {coins, prelevel, other})
        if (r) out.push_back(*r);
    return out;
}

void UiShopLotPack::Init(const ResourcesLot& lot, std::function<void(const ResourcesLot&)> buyLot) {
    // Has to come before Place, which moves the button this call creates from the card's bottom to
    // its right.
    UiShopLotItem::Init(lot, std::move(buyLot));
    // The price sits at the card's right, the three figures on its left.
    Place(BuyBtn->Owner(), RectSpec::At(anchor::Right, {-190, -20}, {300, 120}));
    const std::vector<Resource> figures = Figures(lot.Rewards);
    eng::GameObject* row = MakeNode(Owner(), "Rewards", RectSpec{{0, 0}, {1, 1}, {-170, -30}, {-380, -110}});
    Slots.clear();
    for (size_t i = 0; i < figures.size(); ++i) {
        // Centres the row for any number of figures: three stand at -190, 0 and 190, two at -95
        // and 95.
        const float x = (static_cast<float>(i) - (static_cast<float>(figures.size()) - 1) / 2.0f) * 190;
        // The coins lead, a little larger.
        const float size = i == 0 ? 190.0f : 160.0f;
        eng::GameObject* slot = MakeNode(row, "Slot" + std::to_string(i), RectSpec::Center({x, 0}, {size, size}));
        MakeImage(slot, "Icon", RectSpec{{0.1f, 0.3f}, {0.9f, 1}, {0, 0}, {0, 0}}, RewardIcon(GetEngine(), figures[i].Id));
        RewardLabel(slot, RectSpec{{0, 0}, {1, 0.32f}, {0, 0}, {0, 0}}, figures[i], TextStyle::Dark(i == 0 ? style::Body : style::Small, true));
        Slots.push_back(slot);
    }
    SetCost(eng::Format("{0}.00", {std::to_string(lot.Cost.Count)}));
}

}  // namespace m2::ui
