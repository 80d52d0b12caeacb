/*
 * Offers one lot of a booster for coins and closes with the player's choice. Build creates the
 * widgets once; ShowLot fills them from a lot and waits for the dialog to end. Init supplies the
 * config that the buy handler checks the balance against.
 */
#include "ui/UiBoosterBuy.h"

#include "core/Config.h"
#include "presentation/Loc.h"
#include "ui/UiArt.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

void UiBoosterBuy::Build() {
    BuildFrame({880, 1000});
    BuildHeader("boosterbuy.title");
    auto* iconBg = MakeImage(Panel, "IconBg", RectSpec::At(anchor::Top, {0, -330}, {300, 300}), "panel_light", true);
    Icon = MakeImage(iconBg->Owner(), "Icon", RectSpec::Fill(30), {});
    CountText = MakeText(iconBg->Owner(), "Count", RectSpec::At(anchor::BottomRight, {-40, 40}, {140, 80}), {}, TextStyle::Bright(style::Heading));
    Caption = MakeText(Panel, "Caption", RectSpec::At(anchor::Top, {0, -540}, {760, 80}), {}, TextStyle::Dark(style::Heading, true));
    About = MakeText(Panel, "About", RectSpec::At(anchor::Top, {0, -660}, {760, 150}), {}, TextStyle::Dark(style::Body).Wrapped());
    BuyBtn = MakePriceButton(Panel, "BuyBtn", RectSpec::At(anchor::Bottom, {0, 110}, {420, 140}));
    BuyBtn->OnClick([this] {
        // Lot is read at the time of the click, so the handler follows the latest ShowLot. Without
        // a config the balance check is skipped.
        if (_config && !_config->HaveEnough("coins", Lot.Cost)) CloseOkAfterHint(BuyBtn->Owner(), "hint.out_coins");
        else CloseOk();
    });
    BuildCloseButton()->GetComponent<UiButton>()->OnClick([this] { CloseCancel(); });
}

eng::Task UiBoosterBuy::ShowLot(const ResourceLot& lot) {
    Lot = lot;
    // A sprite named "icon_" plus the id is preferred; otherwise the plain id names the picture.
    SetImage(Icon, UiArt::Has(GetEngine(), "icon_" + lot.Id) ? "icon_" + lot.Id : std::string(lot.Id));
    CountText->Value = "x" + std::to_string(lot.Count);
    Caption->Value = Loc::Text(lot.Id);
    About->Value = Loc::Text("about." + lot.Id);
    SetPrice(BuyBtn, lot.Cost);
    co_await ShowAndWait();
}

}  // namespace m2::ui
