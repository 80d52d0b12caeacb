#pragma once
#include <functional>
#include <string>

#include "engine/Components.h"

namespace m2::ui {

// A switch with its look: the face shows the on or the off sprite, and an optional mark (a
// child object) is shown while on. A click may be intercepted: when CbAllowToggle says no, the
// state stays and the caller does something else (a booster with no stock opens its purchase).
class UiToggle : public eng::Toggle {
public:
    eng::SpriteRenderer* Face = nullptr;
    std::string OnSprite, OffSprite;
    eng::GameObject* Mark = nullptr;
    std::string ClickSound = "ui_click";
    std::function<bool()> CbAllowToggle;

    // A listener whose exceptions are logged through the exception hook.
    void OnChanged(std::function<void(bool)> fn);
    // Sets the state without notifying and redraws.
    void SetSilently(bool on);
    void Redraw();

    void OnAttach() override;
    void OnPointerDown(eng::Vec2 p) override;
    void OnPointerUp(eng::Vec2 p, bool inside) override;

private:
    bool _pressed = false;
};

// A one-line text field's look: the typed text (or a greyed placeholder) with a blinking caret
// while it is being edited.
class UiTextField : public eng::TextInput {
public:
    eng::Text* Label = nullptr;
    std::string Placeholder;

    void OnAttach() override;
    void Tick(float dt, float unscaledDt) override;

private:
    float _blink = 0;
};

}  // namespace m2::ui
