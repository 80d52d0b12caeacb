/*
 * Shows a payment sheet and records which of its two buttons the player pressed. Create builds it
 * hidden; Ask fills in the texts, shows it and waits for a press, which the handlers pass on
 * through _answered and the two result flags. The sheet is still open when Ask ends, so the caller
 * goes on to ShowProcessing or straight to Close.
 */
#include "services/local/UiStoreDialog.h"

#include "engine/Engine.h"
#include "ui/UiWidgets.h"

namespace m2 {

using namespace ui;

UiStoreDialog* UiStoreDialog::Create(eng::GameObject* canvas) {
    auto* dialog = MakeNode(canvas, "StoreDialog")->AddComponent<UiStoreDialog>();
    dialog->Build();
    dialog->HideInstant();
    return dialog;
}

void UiStoreDialog::Build() {
    // The store draws over whatever the game shows.
    Stacks = true;
    // A sheet along the bottom edge, in the store's own plain colours rather than the game's.
    BuildFrame({1040, 760}, "panel", {0, -560});
    const TextStyle dark{style::Body, {0.15f, 0.16f, 0.2f, 1}, false};
    StoreText = MakeText(Panel, "Store", RectSpec::At(anchor::Top, {0, -60}, {900, 60}), {}, TextStyle{style::Small, {0.4f, 0.42f, 0.48f, 1}, true});
    MakePanel(Panel, "Rule", RectSpec::At(anchor::Top, {0, -105}, {940, 3}), {0.8f, 0.8f, 0.84f, 1});
    TitleText = MakeText(Panel, "Title", RectSpec::At(anchor::Top, {0, -190}, {900, 90}), {}, TextStyle{style::Heading, dark.Color, true});
    PriceText = MakeText(Panel, "Price", RectSpec::At(anchor::Top, {0, -300}, {900, 110}), {}, TextStyle{style::Title, {0.1f, 0.35f, 0.75f, 1}, true});
    MakeLocText(Panel, "Note", RectSpec::At(anchor::Top, {0, -400}, {900, 60}), "store.test_note", TextStyle{style::Small, {0.4f, 0.42f, 0.48f, 1}, false});
    // This line overlaps the place of the two buttons, so Ask and ShowProcessing switch between
    // them and never leave both active.
    ProcessingText = MakeLocText(Panel, "Processing", RectSpec::At(anchor::Bottom, {0, 140}, {900, 90}), "store.processing", dark);
    CancelBtn = MakeButton(Panel, "CancelBtn", RectSpec::At(anchor::Bottom, {-240, 140}, {420, 140}), "button_grey", "store.cancel");
    BuyBtn = MakeButton(Panel, "BuyBtn", RectSpec::At(anchor::Bottom, {240, 140}, {420, 140}), "button_blue", "store.buy");
    BuyBtn->OnClick([this] {
        // The first press wins: the buttons stay active until ShowProcessing or Close, and without
        // this check a later press could set both WasOk and WasCancel.
        if (_answered) return;
        _answered = true;
        WasOk = true;
    });
    CancelBtn->OnClick([this] {
        if (_answered) return;
        _answered = true;
        WasCancel = true;
    });
}

eng::Task UiStoreDialog::Ask(const std::string& store, const std::string& title, const std::string& price) {
    // The dialog can be asked again, so the last answer must be cleared before the wait, which
    // would otherwise end at once.
    WasOk = WasCancel = false;
    _answered = false;
    StoreText->Value = store;
    TitleText->Value = title;
    PriceText->Value = price;
    ProcessingText->Owner()->SetActive(false);
    for (UiButton* b : {BuyBtn, CancelBtn}) b->Owner()->SetActive(true);
    Show();
    co_await eng::Until([this] { return _answered; });
}

void UiStoreDialog::ShowProcessing() {
    for (UiButton* b : {BuyBtn, CancelBtn}) b->Owner()->SetActive(false);
    ProcessingText->Owner()->SetActive(true);
}

void UiStoreDialog::Close() { Hide(); }

}  // namespace m2
