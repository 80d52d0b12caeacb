/*
 * Covers the interface with a dimmed wait box and a turning star between Show and Hide. Build must
 * come first and leaves it inactive.
 */
#include "ui/UiIapLoader.h"

#include "engine/Engine.h"
#include "ui/UiGroupAlpha.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

void UiIapLoader::Build() {
    Place(Owner(), RectSpec::Fill());
    auto* dim = MakePanel(Owner(), "Dim", RectSpec::Fill(-40), {0, 0, 0, 0.45f});
    dim->RaycastTarget = true;
    auto* box = MakeImage(Owner(), "Box", RectSpec::Center({0, 0}, {460, 400}), "panel_dark", true);
    Wheel = MakeImage(box->Owner(), "Wheel", RectSpec::At(anchor::Top, {0, -150}, {170, 170}), "star")->Owner();
    MakeLocText(box->Owner(), "Text", RectSpec::At(anchor::Bottom, {0, 80}, {400, 80}), "store.wait", TextStyle::Bright(style::Body));
    Owner()->AddComponent<UiGroupAlpha>();
    Owner()->SetActive(false);
}

void UiIapLoader::Show() {
    Owner()->SetActive(true);
    Owner()->SetAsLastSibling();
    auto& tw = GetEngine().Tweens();
    Wheel->LocalRotation = 0;
    // A second Show without Hide would otherwise leave two endless spins on the wheel.
    _spin.Kill();
    _spin = tw.LocalRotate(Wheel, -360, 1.2f).SetEase(eng::Ease::Linear).SetLoops(-1).SetUnscaled();
    auto* alpha = Owner()->GetComponent<UiGroupAlpha>();
    // FadeTo starts from the current alpha, which is still 1 after an earlier showing, so without
    // this reset there would be no fade.
    alpha->SetAlpha(0);
    alpha->FadeTo(1, 0.2f).SetUnscaled();
}

void UiIapLoader::Hide() {
    _spin.Kill();
    Owner()->SetActive(false);
}

}  // namespace m2::ui
