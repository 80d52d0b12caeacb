#include "ui/UiShopScreen.h"

#include "core/Config.h"
#include "engine/Engine.h"
#include "presentation/Loc.h"
#include "ui/UiArt.h"
#include "ui/UiLangFollower.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

std::string RewardText(const Resource& reward) {
    if (reward.Id == "coins") return std::to_string(reward.Count);
    if (reward.Id == "infinite_heart") return std::to_string(reward.Count / 3600) + Loc::Text("h");
    return "x" + std::to_string(reward.Count);
}

eng::GameObject* MakeReward(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const Resource& reward) {
    eng::GameObject* root = MakeNode(parent, name, spec);
    const std::string icon = UiArt::Has(parent->GetEngine(), "icon_" + reward.Id) ? "icon_" + reward.Id : reward.Id;
    MakeImage(root, "Icon", RectSpec{{0.1f, 0.3f}, {0.9f, 1}, {0, 0}, {0, 0}}, icon)->Owner();
    // Rewards sit on light cards: dark figures read there, light ones with a rim do not.
    eng::Text* text = MakeText(root, "Text", RectSpec{{0, 0}, {1, 0.32f}, {0, 0}, {0, 0}}, {}, TextStyle::Dark(style::Small, true));
    // An hour count carries the language's unit.
    FollowLanguage(text, [reward] { return RewardText(reward); });
    return root;
}

UiShopLot UiShopLot::Make(eng::GameObject* parent, const std::string& name, const RectSpec& spec, const ResourcesLot& lot) {
    UiShopLot card;
    card.Lot = lot;
    card.Root = MakeImage(parent, name, spec, "panel_light", true)->Owner();
    const float w = RectOf(card.Root)->Size().x;
    MakeLocText(card.Root, "Title", RectSpec::TopBand(70, 18), "shop." + lot.IapId, TextStyle::Dark(style::Body, true));
    // The rewards share a row above the price button.
    eng::GameObject* row = MakeNode(card.Root, "Rewards", RectSpec{{0, 0}, {1, 1}, {0, 10}, {-40, -220}});
    const int n = static_cast<int>(lot.Rewards.size());
    const float cell = n > 0 ? std::min(150.0f, (w - 40) / n) : 150;
    for (int i = 0; i < n; ++i)
        MakeReward(row, "Reward" + std::to_string(i), RectSpec::Center({(i - (n - 1) / 2.0f) * cell, 0}, {cell - 10, cell - 10}),
                   lot.Rewards[i]);
    const std::string price = lot.Cost.Id == "$" ? "$" + std::to_string(lot.Cost.Count) : std::to_string(lot.Cost.Count);
    card.Buy = MakeButton(card.Root, "BuyBtn", RectSpec::At(anchor::Bottom, {0, 80}, {300, 110}), "button_green");
    ButtonLabel(card.Buy)->Value = price;
    return card;
}

namespace {
void WireLots(std::vector<UiShopLot>& lots, const ShopBuyHandler* handler) {
    for (UiShopLot& lot : lots) {
        ResourcesLot data = lot.Lot;
        UiButton* button = lot.Buy;
        lot.Buy->OnClick([handler, data, button] {
            if (*handler) (*handler)(data, button);
        });
    }
}
}  // namespace

void UiShopScreen::Build() {
    eng::GameObject* o = Owner();
    Place(o, RectSpec::Fill());
    MakeImage(o, "Bg", RectSpec::Fill(), "episode_bg_2");
    MakePanel(o, "Shade", RectSpec::Fill(), {0.1f, 0.05f, 0.2f, 0.45f});
    auto* header = MakeImage(o, "Header", RectSpec::At(anchor::Top, {0, -250}, {700, 130}), "panel_header", true);
    MakeLocText(header->Owner(), "Text", RectSpec::Fill(22), "shop.title", TextStyle::Bright(style::Heading));
    List = MakeScrollView(o, "List", RectSpec{{0, 0}, {1, 1}, {0, -110}, {-60, -760}});
}

void UiShopScreen::Init(Config& config) {
    for (UiShopLot& lot : Lots) lot.Root->Destroy();
    Lots.clear();
    float y = 20;
    int index = 0;
    for (const ResourcesLot& lot : config.Meta.BigShopLots) {
        Lots.push_back(UiShopLot::Make(List->Content, "Lot" + std::to_string(index++),
                                       RectSpec{{0, 1}, {1, 1}, {0, -y}, {-20, 380}, {0.5f, 1}}, lot));
        y += 400;
    }
    // Coin lots two to a row.
    const auto& small = config.Meta.SmallShopLots;
    for (size_t i = 0; i < small.size(); ++i) {
        const float x = (i % 2 == 0) ? 0.25f : 0.75f;
        Lots.push_back(UiShopLot::Make(List->Content, "Lot" + std::to_string(index++),
                                       RectSpec{{x, 1}, {x, 1}, {0, -y}, {480, 360}, {0.5f, 1}}, small[i]));
        if (i % 2 == 1 || i + 1 == small.size()) y += 380;
    }
    List->SetContentLength(y + 20);
    WireLots(Lots, &CbBuy);
}

void UiShopScreen::OnEnter() {
    Owner()->SetActive(true);
    List->SetOffset(0);
}

void UiShopScreen::OnExit() { Owner()->SetActive(false); }

void UiGameplayShop::Build() {
    BuildFrame({960, 1500});
    BuildHeader("shop.coins_title");
    BuildCloseButton()->GetComponent<UiButton>()->OnClick([this] { CloseNeutral(); });
}

void UiGameplayShop::Init(Config& config) {
    for (UiShopLot& lot : Lots) lot.Root->Destroy();
    Lots.clear();
    const auto& small = config.Meta.SmallShopLots;
    for (size_t i = 0; i < small.size() && i < 6; ++i) {
        const float x = (i % 2 == 0) ? -225.0f : 225.0f;
        const float y = 380 - static_cast<float>(i / 2) * 390;
        Lots.push_back(UiShopLot::Make(Panel, "Lot" + std::to_string(i), RectSpec::Center({x, y - 60}, {430, 370}), small[i]));
    }
    WireLots(Lots, &CbBuy);
}

}  // namespace m2::ui
