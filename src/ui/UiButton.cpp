/*
 * Adds press animation, sound, guarded handlers and scroll forwarding to the engine's button.
 * Pointer events go first to the nearest enclosing scroll view, if there is one, and then to the
 * press handling, so a list can be dragged by the buttons in it. Changes of the pressed state end
 * in ShowPressed, which animates the scale and changes the face.
 */
#include "ui/UiButton.h"

#include <exception>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "presentation/SoundManager.h"
#include "ui/UiArt.h"
#include "ui/UiScrollView.h"

namespace m2::ui {

// An exception from a handler is logged with its place and goes no further, so the caller carries
// on; an empty function is skipped.
void Guarded(const std::string& where, const std::function<void()>& fn) {
    try {
        if (fn) fn();
    } catch (const std::exception& e) {
        eng::Log::Exception(e.what(), where);
    }
}

void UiButton::OnClick(std::function<void()> fn) {
    AddListener([this, fn = std::move(fn)] { Guarded("in a click on " + Owner()->Path(), fn); });
}

void UiButton::SetInteractable(bool interactable) {
    Interactable = interactable;
    // A button disabled while held would otherwise stay sunk. The tint is set afterwards, so grey
    // has the last word.
    if (!interactable && Pressed) {
        Pressed = false;
        ShowPressed(false);
    }
    if (Face) Face->Tint = interactable ? eng::Color::White() : eng::Color{0.6f, 0.6f, 0.6f, 1};
}

void UiButton::OnAttach() {
    CbPressedChanged = [this](bool pressed) { ShowPressed(pressed); };
}

void UiButton::ShowPressed(bool pressed) {
    eng::GameObject* o = Owner();
    // The rest scale is read only when no press animation runs: a quick second press must not
    // take a half-sunk scale for the rest.
    if (pressed && !_press) _restScale = o->LocalScale;
    _press.Kill();
    auto& tw = GetEngine().Tweens();
    eng::Vec3 to = pressed ? _restScale * kPressedScale : _restScale;
    _press = tw.Scale(o, to, pressed ? 0.06f : 0.12f).SetEase(pressed ? eng::Ease::OutQuad : eng::Ease::OutBack).SetUnscaled();
    if (!Face) return;
    const eng::Sprite* pressedSprite = PressedSprite.empty() ? nullptr : UiArt::Find(GetEngine(), PressedSprite);
    if (pressedSprite) {
        // With a pressed sprite the face swaps pictures; without one, or when it is not found, the
        // tint darkens instead.
        Face->SetSprite(pressed ? pressedSprite : UiArt::Find(GetEngine(), Sprite));
    } else if (Interactable) {
        Face->Tint = pressed ? eng::Color{0.82f, 0.82f, 0.82f, 1} : eng::Color::White();
    }
}

UiScrollView* UiButton::Scroll() const {
    for (eng::GameObject* o = Owner()->Parent(); o; o = o->Parent())
        if (auto* s = o->GetComponent<UiScrollView>()) return s;
    return nullptr;
}

void UiButton::OnPointerDown(eng::Vec2 p) {
    _down = p;
    if (auto* s = Scroll()) s->OnPointerDown(p);
    eng::Button::OnPointerDown(p);
}

void UiButton::OnPointerDrag(eng::Vec2 p) {
    auto* s = Scroll();
    if (!s) return;
    s->OnPointerDrag(p);
    // A drag beyond kDragCancel becomes a scroll and drops the press. Outside a scroll view the
    // method has already returned, so dragging cancels nothing there.
    if (Pressed && (p - _down).Length() > kDragCancel) {
        Pressed = false;
        ShowPressed(false);
    }
}

void UiButton::OnPointerUp(eng::Vec2 p, bool inside) {
    if (auto* s = Scroll()) s->OnPointerUp(p, inside);
    // The sound is decided before the base class handles the release, while Pressed still tells
    // whether the press survived the drag.
    if (Pressed && inside && Interactable && !ClickSound.empty())
        if (auto* sm = SoundManager::Instance()) sm->PlayFx(ClickSound);
    eng::Button::OnPointerUp(p, inside);
}

void UiButton::OnWheel(float amount) {
    if (auto* s = Scroll()) s->OnWheel(amount);
}

}  // namespace m2::ui
