/*
 * Builds the top bar and keeps its coin and heart counters up to date. Coins come from the
 * configuration, through its change event and again on entering; hearts are pushed in through
 * UpdateHearts by whoever the subscribe callback connects. Build comes before Init, because
 * SetCoins ignores values while there is no text to write to.
 */
#include "ui/UiTop.h"

#include "core/Config.h"
#include "engine/Engine.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

void UiTop::Build() {
    eng::GameObject* o = Owner();
    Place(o, RectSpec::TopBand(kHeight, kGap));
    // Makes one counter box and stores its text and add button in the fields passed by reference.
    // The box is returned because the heart counter is rearranged further down.
    auto counter = [&](const char* name, float x, const char* icon, eng::Text*& text, UiButton*& add) {
        eng::GameObject* box = MakeImage(o, name, RectSpec::At(anchor::Top, {x, -75}, {400, 104}), "panel_dark", true)->Owner();
        MakeImage(box, "Icon", RectSpec::At(anchor::Left, {10, 0}, {124, 124}), icon);
        text = MakeText(box, "Text", RectSpec{{0, 0}, {1, 1}, {6, 0}, {-190, -20}}, "0", TextStyle::Bright(style::Heading));
        add = MakeIconButton(box, "AddBtn", RectSpec::At(anchor::Right, {-8, 0}, {96, 96}), "plus");
        return box;
    };
    counter("Coins", -260, "coin", CoinsText, AddCoinsBtn);
    eng::GameObject* hearts = counter("Hearts", 260, "heart", HeartsText, AddHeartsBtn);
    // The count sits on the heart; the time to the next heart fills the panel.
    eng::GameObject* icon = hearts->Find("Icon");
    // The shared layout put the count beside the icon. It becomes a child of the icon here, which
    // frees that space for the time text.
    HeartsText->Owner()->SetParent(icon, false);
    Place(HeartsText->Owner(), RectSpec::Fill(18));
    HeartsText->FontSize = style::Body;
    HeartsTime = MakeText(hearts, "Time", RectSpec{{0, 0}, {1, 1}, {6, 0}, {-190, -20}}, {}, TextStyle::Bright(style::Body));
    InfiniteMarker = MakeImage(icon, "Infinite", RectSpec::Fill(14), "icon_infinite_heart")->Owner();
    InfiniteMarker->SetActive(false);
}

void UiTop::Init(Config& config) {
    _config = &config;
    eng::Handle<UiTop> self = this;
    // The bar may be gone before the configuration: the listener checks it is still there.
    config.OnResourceChange.Add([self](const Resource& r) {
        // The event only signals that coins changed; the number shown is read afresh from the
        // configuration.
        if (r.Id != "coins" || !self) return;
        self->SetCoins(self->_config->ResourceCount("coins"));
    });
    SetCoins(config.ResourceCount("coins"));
}

void UiTop::SetCoins(int coins) {
    if (!CoinsText) return;
    const std::string text = std::to_string(coins);
    // An unchanged total ends here, so entering the bar again does not replay the pulse. The text
    // is built as "0", so a first total of 0 does not pulse either.
    if (CoinsText->Value == text) return;
    CoinsText->Value = text;
    eng::GameObject* t = CoinsText->Owner();
    auto& tw = GetEngine().Tweens();
    // A pulse still running would go on writing the scale against the new one, so it is stopped
    // before the jump to 1.25.
    tw.KillAll(t);
    t->LocalScale = eng::Vec3::One() * 1.25f;
    tw.Scale(t, 1.0f, 0.25f).SetEase(eng::Ease::OutBack);
}

void UiTop::OnEnter() {
    if (_config) SetCoins(_config->ResourceCount("coins"));
    if (CbSubscribeHearts) CbSubscribeHearts();
    Owner()->SetActive(true);
}

void UiTop::OnExit() {
    Owner()->SetActive(false);
    if (CbUnsubscribeHearts) CbUnsubscribeHearts();
}

void UiTop::UpdateHearts(const std::string& count, const std::string& time, bool infinite) {
    if (HeartsText) {
        HeartsText->Value = count;
        // The marker lies on the same heart as the count, so the count gives way to it; with no
        // marker the count stays visible.
        HeartsText->Owner()->SetActive(!infinite || !InfiniteMarker);
    }
    if (HeartsTime) HeartsTime->Value = time;
    if (InfiniteMarker) InfiniteMarker->SetActive(infinite);
}

}  // namespace m2::ui
