#pragma once
#include <string>

#include "engine/Components.h"
#include "engine/Task.h"
#include "engine/Tween.h"
#include "ui/UiLayout.h"

namespace m2::ui {

class UiGroupAlpha;

// A modal window: a dimmed backdrop that takes every touch behind it, and a panel that scales
// in when shown and out when hidden, with the window sound both ways. Dialogs derive from it;
// their frame tasks show themselves, wait for a button and hide, leaving their outcome in flags.
// Pop-ups take turns (UiPopUpQueue): one asked to show while another is on the screen opens once
// that one has fully closed. A flow that waits on a second pop-up while the first stays open
// must mark the second as Stacks, or it waits for ever.
class UiPopUp : public eng::Component {
public:
    // Opens over whatever is on the screen instead of waiting its turn: the back key's question,
    // the rewards of a purchase over the shop it was made in.
    bool Stacks = false;

    static constexpr float kShowTime = 0.32f;
    static constexpr float kHideTime = 0.2f;
    static constexpr const char* kWindowSound = "ui_window";

    eng::GameObject* Dim = nullptr;
    eng::GameObject* Panel = nullptr;

    // Makes the backdrop ("Dim") and the panel ("Panel", a sliced window of `size`) under the owner,
    // which is stretched over its parent.
    void BuildFrame(eng::Vec2 size, const std::string& panelSprite = "panel_popup", eng::Vec2 panelPos = {0, 0});
    // A title band across the panel's top ("Header/Text").
    eng::Text* BuildHeader(const std::string& key, float width = 0);

    void Show();
    void Hide();
    // At once, without animation or sound (start-up).
    void HideInstant();
    bool IsShown() const;
    // Shown and not on its way out.
    bool IsOpen() const { return _open; }
    // Asked to show, waiting for its turn.
    bool Queued() const;
    // True while the scale animation of either direction runs.
    bool Animating() const { return static_cast<bool>(_anim); }
    // Waits until the hide animation has ended.
    eng::Task WaitHidden();
    // A close button ("Close") at the panel's top-right corner; returns its object.
    eng::GameObject* BuildCloseButton();

protected:
    virtual void OnShow() {}
    virtual void OnHidden() {}

private:
    UiGroupAlpha* DimAlpha();
    // The panel's fade, made the first time a pop-up fades instead of growing.
    UiGroupAlpha* PanelAlpha();
    class UiPopUpQueue& Queue() const;
    eng::TweenRef _anim;
    eng::TweenRef _dimAnim;
    bool _open = false;
};

// A pop-up that is run as a frame task: ShowAndWait shows it, waits until one of its buttons
// closes it and hides it; the caller then reads the outcome flags.
class UiDialog : public UiPopUp {
public:
    bool WasOk = false;
    bool WasCancel = false;

    eng::Task ShowAndWait();
    // Ends the wait with an outcome (the buttons call these).
    void CloseOk();
    void CloseCancel();
    void CloseNeutral();
    bool Waiting() const { return _waiting; }
    // The buy button pressed with a short purse: the localised hint `key` shows over the button
    // for 1.5 s, then the dialog closes as a buy (the flow then offers the shop).
    void CloseOkAfterHint(const eng::GameObject* over, const std::string& key);

protected:
    // Clears the flags of derived dialogs too; called before showing.
    virtual void ClearFlags() {
        WasOk = false;
        WasCancel = false;
    }

private:
    eng::Task HintThenOk();
    bool _waiting = false;
    bool _closed = false;
    bool _hinting = false;
};

}  // namespace m2::ui
