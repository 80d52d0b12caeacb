/*
 * Runs the dialog that offers more hearts for coins or for an advertisement. It spends and grants
 * nothing itself: the buttons leave their outcome in flags, which the caller reads once ShowHearts
 * has finished. While the dialog is up, OnTime feeds it the countdown through the subscribe
 * callbacks.
 */
#include "ui/UiNoMoreHearts.h"

#include "core/Config.h"
#include "engine/Error.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

void UiNoMoreHearts::Build() {
    BuildFrame({880, 1060});
    Title = BuildHeader("hearts.title");
    auto* heart = MakeImage(Panel, "Heart", RectSpec::At(anchor::Top, {0, -320}, {260, 260}), "heart");
    HeartsText = MakeText(heart->Owner(), "Count", RectSpec::Fill(40), "0", TextStyle::Bright(style::Title));
    TimeText = MakeText(Panel, "Time", RectSpec::At(anchor::Top, {0, -500}, {700, 70}), {}, TextStyle::Dark(style::Heading, true));
    MakeLocText(Panel, "Info", RectSpec::At(anchor::Top, {0, -600}, {760, 110}), "hearts.info", TextStyle::Dark(style::Body).Wrapped());
    BuyBtn = MakePriceButton(Panel, "BuyBtn", RectSpec::At(anchor::Bottom, {-200, 120}, {360, 140}));
    VideoBtn = MakeButton(Panel, "VideoBtn", RectSpec::At(anchor::Bottom, {200, 120}, {360, 140}), "button_blue", "hearts.video",
                          TextStyle::Bright(style::Body));
    BuyBtn->OnClick([this] {
        const int cost = _config ? _config->Meta.HeartsRestoreCost : 0;
        // Both branches end in WasOk; the short purse only adds a hint and a delay. The caller
        // therefore has to check the coins again before it charges the cost.
        if (_config && !_config->HaveEnough("coins", cost)) CloseOkAfterHint(BuyBtn->Owner(), "hint.out_coins");
        else CloseOk();
    });
    VideoBtn->OnClick([this] {
        // Only records the result; ClearFlags resets both flags at the next showing.
        Ads.OnPress(*this, [this](bool watched) {
            WasAds = true;
            AdsSuccess = watched;
        });
    });
    BuildCloseButton()->GetComponent<UiButton>()->OnClick([this] { CloseCancel(); });
}

void UiNoMoreHearts::OnTime(const std::string& time) { TimeText->Value = time; }

eng::Task UiNoMoreHearts::ShowHearts() {
    const int hearts = _config ? _config->ResourceCount("hearts") : 0;
    HeartsText->Value = eng::Format("{0}", {std::to_string(hearts)});
    // The top bar's plus opens it with lives left: "no more lives" would be untrue then.
    SetLocKey(Title, hearts > 0 ? "hearts.title_refill" : "hearts.title");
    // Removes the time left from the last showing, so no old value is seen before the first
    // OnTime.
    TimeText->Value.clear();
    if (_config) SetPrice(BuyBtn, _config->Meta.HeartsRestoreCost);
    VideoBtn->Owner()->SetActive(hearts < kMaxHearts);
    Ads.Open(VideoBtn);
    // ShowAndWait returns only after the hide animation, so the time text is kept up to date until
    // the window is gone.
    if (CbSubscribe) CbSubscribe();
    co_await ShowAndWait();
    Ads.Close();
    if (CbUnsubscribe) CbUnsubscribe();
}

}  // namespace m2::ui
