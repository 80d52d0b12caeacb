/*
 * Runs two shops, a full screen and an in-level pop-up, over one shared list of lots. Init builds
 * the lot views inside the scroll view that Build made, so Build has to come first. A tap on a lot
 * goes through the buy callback to TryIap and the store layer; a successful purchase comes back
 * through OnIapSucess, which refreshes the counter and starts the reward show. Prices take a
 * separate path: a subscription rewrites them when the store reports that it is up.
 */
#include "ui/UiShopScreen.h"

#include <algorithm>

#include "core/Config.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "services/IapLayer.h"
#include "ui/UiChestOpening.h"
#include "ui/UiHierarhy.h"
#include "ui/UiResourceEmitter.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

namespace {
// Canvas units. Build and Layout both take their heights from here, so a change stays consistent
// between them.
constexpr float kPackHeight = 330;
constexpr float kLotHeight = 400;
constexpr float kGap = 20;

// T must be a component deriving from UiShopLotItem. Anchors and pivot sit at the top centre of
// the content, so Layout can place a lot by its depth below the top edge alone.
template <class T>
UiShopLotItem* MakeLot(eng::GameObject* content, const std::string& name, eng::Vec2 size, const ResourcesLot& lot,
                       const std::function<void(const ResourcesLot&)>& buyLot) {
    eng::GameObject* o = MakeNode(content, name, RectSpec{{0.5f, 1}, {0.5f, 1}, {0, 0}, size, {0.5f, 1}});
    auto* view = o->AddComponent<T>();
    view->Init(lot, buyLot);
    return view;
}

// A coin counter: the coin and the amount on a dark pill.
eng::Text* MakeCoins(eng::GameObject* parent, const RectSpec& spec, eng::GameObject** panel = nullptr) {
    auto* pill = MakeImage(parent, "Coins", spec, "panel_dark", true);
    MakeImage(pill->Owner(), "Icon", RectSpec::At(anchor::Left, {45, 0}, {80, 80}), "coin");
    // The pill's object is handed out only on request, for a caller that has to hide the whole
    // counter and not just its number.
    if (panel) *panel = pill->Owner();
    return MakeText(pill->Owner(), "Text", RectSpec{{0, 0}, {1, 1}, {40, 0}, {-110, -10}}, "0", TextStyle::Bright(style::Body));
}
}  // namespace

// ---------------------------------------------------------------------------------------------

void ShopLots::Build(eng::GameObject* content, const Config& config, std::function<void(const ResourcesLot&)> buyLot) {
    // The old views go first, so building again replaces the list instead of doubling it. All()
    // returns a copy, but its pointers are dead after this loop, hence the two clears.
    for (UiShopLotItem* lot : All()) lot->Owner()->Destroy();
    Big.clear();
    Small.clear();
    // The index runs on across both kinds to keep names unique: after three packs the first coin
    // lot is "Lot3".
    int index = 0;
    // Sized for a list of the full screen's width; Layout stretches them to the list.
    for (const ResourcesLot& lot : config.Meta.BigShopLots)
        Big.push_back(MakeLot<UiShopLotPack>(content, "Lot" + std::to_string(index++), {960, kPackHeight}, lot, buyLot));
    for (const ResourcesLot& lot : config.Meta.SmallShopLots)
        Small.push_back(MakeLot<UiShopLot>(content, "Lot" + std::to_string(index++), {470, kLotHeight}, lot, buyLot));
}

std::vector<UiShopLotItem*> ShopLots::All() const {
    std::vector<UiShopLotItem*> all = Big;
    all.insert(all.end(), Small.begin(), Small.end());
    return all;
}

// y is the depth reached so far and is negated when a lot is placed. One pack takes it from 20 to
// 370 (20 + 330 + 20), and the returned length includes the gap after the last row. Lots past the
// shown count are only deactivated, so expanding later needs no rebuild.
float ShopLots::Layout(float width, size_t bigShown, size_t smallShown) {
    float y = kGap;
    for (size_t i = 0; i < Big.size(); ++i) {
        eng::GameObject* o = Big[i]->Owner();
        o->SetActive(i < bigShown);
        if (i >= bigShown) continue;
        RectOf(o)->Set({0.5f, 1}, {0.5f, 1}, {0, -y}, {width - 20, kPackHeight}, {0.5f, 1});
        y += kPackHeight + kGap;
    }
    // Coin lots two to a row.
    const float half = (width - 20 - kGap) / 2;
    // With a width of 1020, half is 490 and x is -255 or 255: the left lot spans -500 to -10 and
    // the right one 10 to 500, which leaves kGap between them.
    for (size_t i = 0; i < Small.size(); ++i) {
        eng::GameObject* o = Small[i]->Owner();
        o->SetActive(i < smallShown);
        if (i >= smallShown) continue;
        const float x = (i % 2 == 0 ? -1 : 1) * (half + kGap) / 2;
        RectOf(o)->Set({0.5f, 1}, {0.5f, 1}, {x, -y}, {half, kLotHeight}, {0.5f, 1});
        // A row ends at its right-hand lot or at the last lot shown. With three shown, y advances
        // at i = 1 and i = 2, so the lone third lot still gets a full row.
        if (i % 2 == 1 || i + 1 == std::min(Small.size(), smallShown)) y += kLotHeight + kGap;
    }
    return y;
}

void ShopLots::SubscribePrices() {
    IapLayer* iap = IapLayer::Instance();
    if (!iap) return;
    // Dropping the earlier subscription keeps repeated openings from piling up listeners; 0 stands
    // for none held. The new callback keeps a plain pointer to this object, which must therefore
    // stay in place while subscribed.
    iap->UnSubscribeInitDone(_initDone);
    _initDone = 0;
    _initDone = iap->SubscribeInitDone([this] { UpdateLotCost(); });
}

void ShopLots::UpdateLotCost() {
    IapLayer* iap = IapLayer::Instance();
    if (!iap) return;
    for (UiShopLotItem* view : All()) {
        // Caught per lot, so one failed lookup costs only its own price and the loop goes on to
        // the rest.
        try {
            // Empty while the store is not up: the placeholder stays.
            const std::string price = iap->GetIapCostString(view->GetLot().IapId);
            if (!price.empty()) view->SetCost(price);
        } catch (const std::exception& e) {
            eng::Log::Error(e.what());
        }
    }
    // Once the store has given its prices they stay: nothing more to follow.
    if (iap->Service.IsInitialized()) {
        iap->UnSubscribeInitDone(_initDone);
        _initDone = 0;
    }
}

// The lot is taken by value because the coroutine runs on after the caller's reference may have
// ended. The counter comes as a handle and is resolved only after the wait, since it may be
// destroyed while the rewards are on show.
eng::Task ShopLots::ShowPurchase(ResourcesLot lot, eng::Handle<eng::Text> coins) {
    UiHierarhy* ui = UiHierarhy::Instance();
    if (!ui || !ui->IAP_ChestOpen) co_return;
    co_await ui->IAP_ChestOpen->ShowRewards(lot.Rewards, "Money");
    int bought = 0;
    for (const Resource& r : lot.Rewards)
        if (r.Id == "coins") bought += r.Count;
    eng::Text* target = coins.Get();
    if (bought > 0 && target && ui->ResourceEmitter) {
        // Over the shop the coins were bought in.
        ui->ResourceEmitter->Owner()->SetAsLastSibling();
        // One icon for every 500 coins, but at least three: 1000 coins give 2, raised to 3, and
        // 5000 give 10 if kMaxIcons allows it. std::clamp needs kMaxIcons to be no less than 3.
        ui->ResourceEmitter->Emit("coin", std::clamp(bought / 500, 3, UiResourceEmitter::kMaxIcons), {540, 960}, target->Owner());
    }
}

// ---------------------------------------------------------------------------------------------

void UiShopScreen::Build() {
    eng::GameObject* o = Owner();
    Place(o, RectSpec::Fill());
    MakeImage(o, "Bg", RectSpec::Fill(), "episode_bg_2");
    MakePanel(o, "Shade", RectSpec::Fill(), {0.1f, 0.05f, 0.2f, 0.45f});
    auto* header = MakeImage(o, "Header", RectSpec::At(anchor::Top, {0, -250}, {700, 130}), "panel_header", true);
    MakeLocText(header->Owner(), "Text", RectSpec::Fill(22), "shop.title", TextStyle::Bright(style::Heading));
    CoinsText = MakeCoins(o, RectSpec::At(anchor::Top, {0, -375}, {360, 96}), &CoinsPanel);
    List = MakeScrollView(o, "List", RectSpec{{0, 0}, {1, 1}, {0, -100}, {-60, -760}});
}

void UiShopScreen::Init(Config& config) {
    _config = &config;
    Lots.Build(List->Content, config, [this](const ResourcesLot& lot) { TryIap(lot); });
    // SIZE_MAX shows every lot of both kinds. The width comes from the list's own rect, so the
    // list must be placed before this runs.
    List->SetContentLength(Lots.Layout(RectOf(List->Owner())->Size().x, SIZE_MAX, SIZE_MAX) + kGap);
    UpdateCoinsCount();
}

void UiShopScreen::OnEnter() {
    // Subscribed before InitializeIAP is started below, so a start that finishes at once still
    // reaches the lots.
    Lots.SubscribePrices();
    List->SetOffset(0);
    Owner()->SetActive(true);
    // The top bar counts the coins in the first-generation presentation; the shop does otherwise.
    UiHierarhy* ui = UiHierarhy::Instance();
    CoinsPanel->SetActive(!ui || ui->Mode == UiMode::Tests);
    if (IapLayer* iap = IapLayer::Instance()) StartTask(iap->InitializeIAP());
    UpdateCoinsCount();
}

// Only hides the screen; a price subscription still waiting for the store stays in force.
void UiShopScreen::OnExit() { Owner()->SetActive(false); }

void UiShopScreen::TryIap(const ResourcesLot& lot) {
    if (IapLayer* iap = IapLayer::Instance()) StartTask(iap->TryIAP(lot, [this](const ResourcesLot& l) { OnIapSucess(l); }));
}

void UiShopScreen::OnIapSucess(const ResourcesLot& lot) {
    UpdateCoinsCount();
    // Coins fly to the shop's own counter while it is shown, or when no outer one was set;
    // otherwise to the outer one.
    eng::Text* target = CoinsPanel->ActiveSelf() || !OuterCoins ? CoinsText : OuterCoins;
    StartTask(ShopLots::ShowPurchase(lot, target));
}

void UiShopScreen::UpdateCoinsCount() {
    if (_config) CoinsText->Value = std::to_string(_config->ResourceCount("coins"));
}

// ---------------------------------------------------------------------------------------------

void UiGameplayShop::Build() {
    BuildFrame({980, 1560});
    BuildHeader("shop.coins_title");
    // No panel is asked for here, as this shop never hides its counter.
    CoinsText = MakeCoins(Panel, RectSpec::At(anchor::Top, {0, -185}, {360, 90}));
    List = MakeScrollView(Panel, "List", RectSpec{{0, 0}, {1, 1}, {0, 20}, {-60, -480}});
    ExpandBtn = MakeButton(Panel, "ExpandBtn", RectSpec::At(anchor::Bottom, {0, 100}, {520, 120}), "button_violet", "shop.show_all",
                           TextStyle::Bright(style::Body));
    ExpandBtn->OnClick([this] { ExpandCollapse(true); });
    BuildCloseButton()->GetComponent<UiButton>()->OnClick([this] { CloseNeutral(); });
}

void UiGameplayShop::Init(Config& config) {
    _config = &config;
    Lots.Build(List->Content, config, [this](const ResourcesLot& lot) { TryIap(lot); });
    ExpandCollapse(false);
}

// Each showing starts collapsed and scrolled to the top, whatever state the last one ended in.
void UiGameplayShop::OnShow() {
    ExpandBtn->Owner()->SetActive(true);
    Lots.SubscribePrices();
    ExpandCollapse(false);
    UpdateCoinsCount();
    if (IapLayer* iap = IapLayer::Instance()) StartTask(iap->InitializeIAP());
}

// The list is placed before Layout reads its width. Expanded, it is 210 taller and sits 105 lower,
// half the difference, so with a centred pivot its top edge stays put and it grows downwards only.
void UiGameplayShop::ExpandCollapse(bool doExpand) {
    _expanded = doExpand;
    const size_t shown = doExpand ? SIZE_MAX : kCollapsedLots;
    // Expanded, the list takes the expand button's room too.
    Place(List->Owner(), doExpand ? RectSpec{{0, 0}, {1, 1}, {0, -85}, {-60, -270}} : RectSpec{{0, 0}, {1, 1}, {0, 20}, {-60, -480}});
    List->SetContentLength(Lots.Layout(RectOf(List->Owner())->Size().x, shown, shown) + kGap);
    // Offered only when collapsing hides something: two packs and three coin lots show the button,
    // two of each do not.
    ExpandBtn->Owner()->SetActive(!doExpand && (Lots.Big.size() > kCollapsedLots || Lots.Small.size() > kCollapsedLots));
    List->SetOffset(0);
}

void UiGameplayShop::TryIap(const ResourcesLot& lot) {
    if (IapLayer* iap = IapLayer::Instance()) StartTask(iap->TryIAP(lot, [this](const ResourcesLot& l) { OnIapSucess(l); }));
}

void UiGameplayShop::OnIapSucess(const ResourcesLot& lot) {
    UpdateCoinsCount();
    StartTask(ShopLots::ShowPurchase(lot, CoinsText));
}

void UiGameplayShop::UpdateCoinsCount() {
    if (_config) CoinsText->Value = std::to_string(_config->ResourceCount("coins"));
}

}  // namespace m2::ui
