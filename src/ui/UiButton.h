#pragma once
#include <functional>
#include <string>

#include "engine/Components.h"
#include "engine/Tween.h"

namespace m2::ui {

class UiScrollView;

// Calls `fn`; an exception it throws goes to the log's exception hook with `where`, so one
// faulty handler cannot take the frame loop down.
void Guarded(const std::string& where, const std::function<void()>& fn);

// A button that reacts to the finger: it sinks and darkens (or shows its pressed sprite) while
// held, clicks with a sound, and hands drags to the scroll view it sits in, so a swipe that
// starts on a button scrolls instead of clicking.
class UiButton : public eng::Button {
public:
    static constexpr float kPressedScale = 0.92f;
    static constexpr float kDragCancel = 24;  // canvas pixels of drag that turn a press into a scroll

    eng::SpriteRenderer* Face = nullptr;  // the image that shows the pressed state
    std::string Sprite;                   // its normal and pressed sprites (pressed may be empty)
    std::string PressedSprite;
    std::string ClickSound = "ui_click";

    // A click handler whose exceptions are logged through the exception hook.
    void OnClick(std::function<void()> fn);
    // Greys the face out and ignores presses while false.
    void SetInteractable(bool interactable);

    void OnAttach() override;
    void OnPointerDown(eng::Vec2 p) override;
    void OnPointerDrag(eng::Vec2 p) override;
    void OnPointerUp(eng::Vec2 p, bool inside) override;
    void OnWheel(float amount) override;

private:
    void ShowPressed(bool pressed);
    UiScrollView* Scroll() const;
    eng::TweenRef _press;
    eng::Vec2 _down;
    eng::Vec3 _restScale{1, 1, 1};
};

}  // namespace m2::ui
