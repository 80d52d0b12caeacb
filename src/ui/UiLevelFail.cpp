/*
 * Runs the out-of-moves dialog, which ends by buying, by an advertisement or by giving up.
 * ShowCost sets the price and the panel, resets the preview state, opens the advertisement offer
 * and waits for the dialog; the caller then reads the outcome from the dialog's result and the two
 * advertisement flags. SetPreview fades the window away and back without closing it, so that wait
 * goes on meanwhile.
 */
#include "ui/UiLevelFail.h"

#include "core/Config.h"
#include "ui/UiGroupAlpha.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

void UiLevelFail::Build() {
    BuildFrame({900, 1180});
    BuildHeader("fail.title");
    // Fades the panel with everything in it; SetPreview and ShowCost both drive it.
    _alpha = Panel->AddComponent<UiGroupAlpha>();
    MovesText = MakeLocText(Panel, "Offer", RectSpec::At(anchor::Top, {0, -230}, {760, 100}), "fail.offer", TextStyle::Dark(style::Heading, true).Wrapped());
    auto* moves = MakeImage(Panel, "Moves", RectSpec::At(anchor::Top, {0, -390}, {220, 180}), "panel_header", true);
    MakeText(moves->Owner(), "Text", RectSpec::Fill(20), "+5", TextStyle::Bright(style::Title));

    CommonPanel = MakeImage(Panel, "CommonPanel", RectSpec::At(anchor::Top, {0, -620}, {780, 200}), "panel_light", true)->Owner();
    MakeLocText(CommonPanel, "Text", RectSpec::Fill(24), "fail.common", TextStyle::Dark(style::Body).Wrapped());
    // Shares its rectangle with CommonPanel, so only one of the two may be active; ShowCost picks
    // which.
    StreakPanel = MakeImage(Panel, "StreakPanel", RectSpec::At(anchor::Top, {0, -620}, {780, 200}), "panel_light", true)->Owner();
    // Of the 780 width the icon covers 25 to 175 and the text, 550 wide and shifted right by 90,
    // covers 205 to 755.
    MakeImage(StreakPanel, "Icon", RectSpec::At(anchor::Left, {100, 0}, {150, 150}), "prelevel_rocket");
    MakeLocText(StreakPanel, "Text", RectSpec{{0, 0}, {1, 1}, {90, 0}, {-230, -40}}, "fail.streak", TextStyle::Dark(style::Body).Wrapped());
    StreakPanel->SetActive(false);

    BuyBtn = MakePriceButton(Panel, "BuyBtn", RectSpec::At(anchor::Bottom, {-200, 260}, {360, 140}));
    AdsBtn = MakeButton(Panel, "AdsBtn", RectSpec::At(anchor::Bottom, {200, 260}, {360, 140}), "button_blue", "fail.ads",
                        TextStyle::Bright(style::Body));
    CloseBtn = MakeButton(Panel, "CloseBtn", RectSpec::At(anchor::Bottom, {0, 100}, {440, 120}), "button_red", "fail.give_up",
                          TextStyle::Bright(style::Body));
    // Said in words: a lone icon on the window's corner was not read as "look at the board".
    PreviewBtn = MakeButton(Panel, "PreviewBtn", RectSpec::At(anchor::Top, {0, -785}, {460, 90}), "button_violet", "fail.preview",
                            TextStyle::Bright(style::Small));
    // Over the booster bar, which cannot be used meanwhile: the board stays uncovered, be it
    // nine or ten rows tall.
    PreviewBackBtn = MakeButton(Owner(), "PreviewBackBtn", RectSpec::At(anchor::Bottom, {0, 140}, {460, 140}), "button_orange",
                                "fail.back", TextStyle::Bright(style::Body));
    // This button hangs under the owner, not the panel, so the panel's fade does not take it
    // along.
    PreviewBackBtn->Owner()->SetActive(false);

    // Nothing is spent here: the press only checks the balance and ends the dialog. Without a
    // config the check is skipped.
    BuyBtn->OnClick([this] {
        if (_config && !_config->HaveEnough(Cost.Id, Cost.Count)) CloseOkAfterHint(BuyBtn->Owner(), "hint.out_coins");
        else CloseOk();
    });
    AdsBtn->OnClick([this] {
        // WasAds records that the offer answered, AdsSuccess whether the advertisement was
        // watched, so a broken-off one can be told from none at all.
        Ads.OnPress(*this, [this](bool watched) {
            WasAds = true;
            AdsSuccess = watched;
        });
    });
    CloseBtn->OnClick([this] { CloseCancel(); });
    PreviewBtn->OnClick([this] { SetPreview(true); });
    PreviewBackBtn->OnClick([this] { SetPreview(false); });
}

void UiLevelFail::SetPreview(bool preview) {
    // A repeated request does not restart the fade.
    if (_preview == preview) return;
    _preview = preview;
    // The window and its dim fade together; only the way back stays to be touched.
    _alpha->FadeTo(preview ? 0 : 1, kPreviewFade).SetUnscaled();
    Dim->GetComponent<UiGroupAlpha>()->FadeTo(preview ? 0 : 1, kPreviewFade).SetUnscaled();
    Panel->SetActive(true);
    PreviewBackBtn->Owner()->SetActive(preview);
    if (preview) {
        // Moved to the end of the owner's children so that no sibling lies over it.
        PreviewBackBtn->Owner()->SetAsLastSibling();
        Dim->GetComponent<eng::SpriteRenderer>()->RaycastTarget = false;
        Panel->GetComponent<eng::SpriteRenderer>()->RaycastTarget = false;
        // Faded buttons are still active objects, so they are disabled one by one.
        for (UiButton* b : {BuyBtn, AdsBtn, CloseBtn, PreviewBtn}) b->Interactable = false;
    } else {
        Dim->GetComponent<eng::SpriteRenderer>()->RaycastTarget = true;
        Panel->GetComponent<eng::SpriteRenderer>()->RaycastTarget = true;
        for (UiButton* b : {BuyBtn, AdsBtn, CloseBtn, PreviewBtn}) b->Interactable = true;
        // After the loop, which enables AdsBtn regardless; the offer then has the last word on it.
        Ads.Refresh();
    }
}

eng::Task UiLevelFail::ShowCost(const Resource& cost, bool hasStreakBoosters) {
    Cost = cost;
    SetPrice(BuyBtn, cost.Count);
    CommonPanel->SetActive(!hasStreakBoosters);
    StreakPanel->SetActive(hasStreakBoosters);
    // Reset directly, as SetPreview would run its 0.8 s fade; the panel opens opaque and with its
    // buttons enabled.
    _preview = false;
    _alpha->SetAlpha(1);
    PreviewBackBtn->Owner()->SetActive(false);
    for (UiButton* b : {BuyBtn, AdsBtn, CloseBtn, PreviewBtn}) b->Interactable = true;
    Ads.Open(AdsBtn);
    co_await ShowAndWait();
    // Pairs with Open above, so the offer holds the button only while the dialog runs.
    Ads.Close();
}

}  // namespace m2::ui
