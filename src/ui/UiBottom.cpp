/*
 * Lays out a three-button bar and moves between its screens under a curtain. Build creates the
 * widgets and has to run before Init, which wires the clicks and places the highlight for
 * CurIndex. A click goes through OnMove, which animates the bar and hands the screen change to
 * ShowBlackBg; the curtain task then runs it once the screen is covered. The change waits in
 * _pendingCb, which is emptied before the call so that it runs only once.
 */
#include "ui/UiBottom.h"

#include "engine/Engine.h"
#include "ui/UiButton.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

void UiBottom::Build(eng::GameObject* curtainParent) {
    eng::GameObject* o = Owner();
    Place(o, RectSpec::BottomBand(kHeight));
    MakeImage(o, "Bar", RectSpec::Fill(), "panel_dark", true)->RaycastTarget = true;
    ActiveBg = MakeImage(o, "ActiveBg", RectSpec::Center({0, 8}, {250, 180}), "panel_light", true)->Owner();
    ActiveBg->GetComponent<eng::SpriteRenderer>()->Tint = {1, 0.85f, 0.45f, 0.9f};
    const char* names[] = {"Shop", "Home", "Settings"};
    const char* icons[] = {"shop", "home", "settings"};
    const char* labels[] = {"bottom.shop", "bottom.home", "bottom.settings"};
    for (int i = 0; i < 3; ++i) {
        eng::GameObject* b = MakeNode(o, names[i], RectSpec::Center({(i - 1) * kSpacing, 0}, {260, 190}));
        auto* hit = b->AddComponent<eng::SpriteRenderer>();
        hit->Tint = eng::Color::Clear();  // the whole cell takes the touch, the icon shows it
        hit->RaycastTarget = true;
        // The active tab's icon grows by 1.4 and still clears its label.
        MakeImage(b, "Icon", RectSpec::Center({0, 30}, {100, 100}), icons[i]);
        MakeLocText(b, "Text", RectSpec::At(anchor::Bottom, {0, 22}, {250, 42}), labels[i], TextStyle::Bright(style::Small));
        Buttons.push_back(b->AddComponent<UiButton>());
    }
    BlackBg = MakePanel(curtainParent, "BlackBg", RectSpec::Fill(), {0.06f, 0.07f, 0.14f, 1})->Owner();
    BlackBg->GetComponent<eng::SpriteRenderer>()->RaycastTarget = true;  // no touches while the screen changes
    BlackBg->SetActive(false);
}

eng::GameObject* UiBottom::Icon(int index) const {
    if (index < 0 || index >= static_cast<int>(Buttons.size())) return nullptr;
    return Buttons[index]->Owner()->Find("Icon");
}

void UiBottom::Init() {
    // The callback is looked up at each click, so the application may set or replace it after
    // Init.
    Buttons[kShop]->OnClick([this] { OnMove(kShop, OnShopClick); });
    Buttons[kHome]->OnClick([this] { OnMove(kHome, OnHomeClick); });
    Buttons[kSettings]->OnClick([this] { OnMove(kSettings, OnSettingsClick); });
    // Offsets count from the middle button: index 0 gives -340, 1 gives 0 and 2 gives 340.
    if (ActiveBg) RectOf(ActiveBg)->SetAnchoredPosition({(CurIndex - 1) * kSpacing, 8});
    if (ScaleTween)
        if (eng::GameObject* icon = Icon(CurIndex)) icon->LocalScale = eng::Vec3::One() * 1.4f;
}

void UiBottom::OnMove(int index, const std::function<void()>& cb) {
    if (index == CurIndex) return;
    auto& tw = GetEngine().Tweens();
    if (ActiveBg) {
        // A slide still running from an earlier click would pull the highlight towards its old
        // target.
        tw.KillAll(ActiveBg);
        tw.LocalMoveX(ActiveBg, (index - 1) * kSpacing, 0.6f).SetEase(eng::Ease::OutCubic);
    }
    if (ScaleTween) {
        if (eng::GameObject* icon = Icon(index)) tw.Scale(icon, 1.4f, 0.5f).SetEase(eng::Ease::OutBack);
        if (eng::GameObject* icon = Icon(CurIndex)) tw.Scale(icon, 1.0f, 0.2f);
    }
    if (DoAnimation) {
        if (auto* a = Buttons[index]->Owner()->GetComponent<eng::Animator>()) a->SetTrigger("Activate");
        if (auto* a = Buttons[CurIndex]->Owner()->GetComponent<eng::Animator>()) a->SetTrigger("Deactivate");
    }
    // Moving to a higher index brings the curtain in from the right, otherwise from the left.
    // CurIndex changes last because the shrinking icon and this direction need the old value.
    ShowBlackBg(CurIndex < index ? 215.0f : -215.0f, 0.3f, cb);
    CurIndex = index;
}

void UiBottom::ShowBlackBg(float startX, float fadeTime, std::function<void()> cb) {
    if (!BlackBg) {
        if (cb) cb();
        return;
    }
    // A change still waiting under a curtain that is cut short happens now, so no screen change
    // is ever lost.
    _curtain.Stop();
    if (auto pending = std::exchange(_pendingCb, nullptr)) Guarded("in a screen change", pending);
    _pendingCb = std::move(cb);
    _curtain = StartTask(ProcessBlackBg(startX, fadeTime));
}

eng::Task UiBottom::ProcessBlackBg(float startX, float fadeTime) {
    auto* image = BlackBg->GetComponent<eng::SpriteRenderer>();
    auto& tw = GetEngine().Tweens();
    tw.KillAll(BlackBg);
    RectOf(BlackBg)->SetAnchoredPosition({startX, 0});
    image->Tint.a = 1;
    BlackBg->SetActive(true);
    BlackBg->SetAsLastSibling();
    // The curtain was just set off by startX, so subtracting that from its local position gives
    // the centred place: from 215 it slides back by 215.
    tw.LocalMoveX(BlackBg, RectOf(BlackBg)->Owner()->LocalPosition.x - startX, 0.2f).SetEase(eng::Ease::OutQuad);
    co_await eng::Wait(0.2);
    // The slide is over and the fade has not begun, so the change happens behind an opaque
    // curtain. A new move during the fade finds nothing pending and only restarts the curtain.
    if (auto cb = std::exchange(_pendingCb, nullptr)) Guarded("in a screen change", cb);
    tw.Fade(image, 0, fadeTime).SetEase(eng::Ease::Linear);
    co_await eng::Wait(fadeTime);
    // An active curtain also catches touches, so it must be switched off even though it is already
    // transparent.
    BlackBg->SetActive(false);
    RectOf(BlackBg)->SetAnchoredPosition({0, 0});
}

void UiBottom::Click(int index) {
    if (index >= 0 && index < static_cast<int>(Buttons.size())) Buttons[index]->Click();
}

}  // namespace m2::ui
