#include "ui/UiConfirm.h"

#include "ui/UiWidgets.h"

namespace m2::ui {

void UiConfirm::Build(const std::string& titleKey, const std::string& messageKey, const std::string& okKey, const std::string& cancelKey) {
    BuildFrame({860, 700});
    BuildHeader(titleKey);
    Message = MakeLocText(Panel, "Message", RectSpec::Center({0, 50}, {740, 260}), messageKey, TextStyle::Dark(style::Heading).Wrapped());
    OkBtn = MakeButton(Panel, "OkBtn", RectSpec::At(anchor::Bottom, {-190, 110}, {340, 140}), "button_green", okKey);
    CancelBtn = MakeButton(Panel, "CancelBtn", RectSpec::At(anchor::Bottom, {190, 110}, {340, 140}), "button_red", cancelKey);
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
