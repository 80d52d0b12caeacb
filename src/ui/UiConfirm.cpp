/*
 * Lays out a two-button question whose buttons end the wait as OK or Cancel. The quit question
 * adds a toggle: _isOpen, set around the wait, decides whether a call opens the dialog or
 * dismisses the one already up.
 */
#include "ui/UiConfirm.h"

#include "ui/UiWidgets.h"

namespace m2::ui {

void UiConfirm::Build(const std::string& titleKey, const std::string& messageKey, const std::string& okKey, const std::string& cancelKey,
                      bool destructive) {
    BuildFrame({860, 700});
    BuildHeader(titleKey);
    Message = MakeLocText(Panel, "Message", RectSpec::Center({0, 50}, {740, 260}), messageKey, TextStyle::Dark(style::Heading).Wrapped());
    // Only the sprites swap: yes stays on the left at x -190 and no on the right at 190 either
    // way.
    const char* yes = destructive ? "button_red" : "button_green";
    const char* no = destructive ? "button_green" : "button_red";
    OkBtn = MakeButton(Panel, "OkBtn", RectSpec::At(anchor::Bottom, {-190, 110}, {340, 140}), yes, okKey);
    CancelBtn = MakeButton(Panel, "CancelBtn", RectSpec::At(anchor::Bottom, {190, 110}, {340, 140}), no, cancelKey);
    OkBtn->OnClick([this] { CloseOk(); });
    CancelBtn->OnClick([this] { CloseCancel(); });
}

eng::Task UiQuitConfirm::ShowOrClose() {
    if (_isOpen) {
        // The first call is still waiting: it sees the dialog closed without a yes.
        _isOpen = false;
        CloseCancel();
        WasOk = false;
        co_return;
    }
    _isOpen = true;
    co_await ShowAndWait();
    _isOpen = false;
}

}  // namespace m2::ui
