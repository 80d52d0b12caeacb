/*
 * Keeps a switch's sprite and mark in step with its state, and a text field's label in step with
 * its input. A press and a release inside lead to the click sound, the CbAllowToggle question and
 * then SetIsOn, whose listeners include Redraw. SetSilently skips the listeners and so has to
 * redraw by itself.
 */
#include "ui/UiToggle.h"

#include <cmath>

#include "engine/Engine.h"
#include "presentation/SoundManager.h"
#include "ui/UiArt.h"
#include "ui/UiButton.h"

namespace m2::ui {

void UiToggle::OnAttach() {
    AddListener([this](bool) { Redraw(); });
}

void UiToggle::OnChanged(std::function<void(bool)> fn) {
    AddListener([this, fn = std::move(fn)](bool on) { Guarded("in a switch of " + Owner()->Path(), [&] { fn(on); }); });
}

void UiToggle::SetSilently(bool on) {
    SetIsOn(on, false);
    Redraw();
}

void UiToggle::Redraw() {
    if (Face) {
        const std::string& name = IsOn() ? OnSprite : OffSprite;
        if (!name.empty()) {
            if (const eng::Sprite* s = UiArt::Find(GetEngine(), name)) Face->SetSprite(s);
            else Face->SpriteName = name;
        }
        Face->Tint = Interactable ? eng::Color::White() : eng::Color{0.6f, 0.6f, 0.6f, 1};
    }
    if (Mark) Mark->SetActive(IsOn());
}

void UiToggle::OnPointerDown(eng::Vec2) {
    if (!Interactable) return;
    _pressed = true;
    Owner()->LocalScale = eng::Vec3::One() * 0.94f;
}

void UiToggle::OnPointerUp(eng::Vec2, bool inside) {
    // The press is cleared and the scale restored before any early return, so a release outside,
    // or on a switch disabled meanwhile, does not leave it shrunk.
    bool was = _pressed;
    _pressed = false;
    Owner()->LocalScale = eng::Vec3::One();
    if (!was || !inside || !Interactable) return;
    if (auto* sm = SoundManager::Instance(); sm && !ClickSound.empty()) sm->PlayFx(ClickSound);
    bool allowed = true;
    Guarded("in a switch of " + Owner()->Path(), [&] { allowed = !CbAllowToggle || CbAllowToggle(); });
    if (allowed) SetIsOn(!IsOn());
}

void UiTextField::OnAttach() { GetEngine().AddTicker(this); }

void UiTextField::Tick(float, float unscaledDt) {
    if (!Label) return;
    // The phase wraps every second and the caret shows for the first half. Without focus it rests
    // at 0, so editing starts with the caret visible.
    _blink = Focused() ? std::fmod(_blink + unscaledDt, 1.0f) : 0;
    if (Value().empty() && !Focused()) {
        Label->Value = Placeholder;
        Label->Tint = Label->Tint.WithAlpha(0.5f);
        return;
    }
    Label->Tint = Label->Tint.WithAlpha(1);
    Label->Value = Value() + (Focused() && _blink < 0.5f ? "|" : "");
}

}  // namespace m2::ui
