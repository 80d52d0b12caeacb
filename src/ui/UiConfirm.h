#pragma once
#include <string>

#include "ui/UiPopUp.h"

namespace m2::ui {

class UiButton;

// A question with a yes and a no button; WasOk when the player said yes.
class UiConfirm : public UiDialog {
public:
    eng::Text* Message = nullptr;
    UiButton* OkBtn = nullptr;
    UiButton* CancelBtn = nullptr;

    // A destructive question (the yes throws something away) shows its yes in red and its no in
    // green; otherwise yes is green and no red.
    void Build(const std::string& titleKey, const std::string& messageKey, const std::string& okKey, const std::string& cancelKey,
               bool destructive = false);
};

// The quit confirmation of the back key. A second back press while it is open closes it
// without quitting.
class UiQuitConfirm : public UiConfirm {
public:
    // Opens the dialog and waits for an answer, or, when it is already open, closes it unconfirmed.
    eng::Task ShowOrClose();
    bool IsOpenNow() const { return _isOpen; }

private:
    bool _isOpen = false;
};

}  // namespace m2::ui
