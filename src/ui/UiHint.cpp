/*
 * Shows a short message that sizes its panel to the text and removes itself. Create starts Run,
 * which reveals the hint, waits and ends in FadeAway; Dismiss cuts that short with a quicker fade.
 * Timing is unscaled, so hints also finish while game time is stopped.
 */
#include "ui/UiHint.h"

#include <algorithm>

#include "engine/Engine.h"
#include "ui/UiGroupAlpha.h"
#include "ui/UiTextMetrics.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

UiHint* UiHint::Create(eng::GameObject* parent, const std::string& text, float posY, float posX) {
    eng::GameObject* root = MakeNode(parent, "Hint", RectSpec::At(anchor::BottomLeft, {posX, posY}, {kWidth, 160}));
    auto* hint = root->AddComponent<UiHint>();
    hint->Bg = MakeImage(root, "Bg", RectSpec::Fill(), "panel_dark", true)->Owner();
    hint->Label = MakeText(root, "Text", RectSpec::Fill(36), text, TextStyle::Bright(style::Body).Wrapped());
    hint->Label->AutoShrink = false;
    root->AddComponent<UiGroupAlpha>();
    // Hidden for the first frame: the panel is fitted once the text has been laid out.
    hint->Bg->SetActive(false);
    hint->Label->Owner()->SetActive(false);
    hint->_run = hint->StartTask(hint->Run());
    return hint;
}

void UiHint::Dismiss() {
    // Also true during Run's own closing fade, so the object is never faded or destroyed twice.
    if (_leaving) return;
    // Otherwise Run would go on to start its own fade.
    _run.Stop();
    StartTask(FadeAway(0.15f));
}

eng::Task UiHint::FadeAway(float seconds) {
    _leaving = true;
    Owner()->GetComponent<UiGroupAlpha>()->FadeTo(0, seconds).SetUnscaled();
    co_await eng::WaitRealtime(seconds);
    Owner()->Destroy();
}

eng::Task UiHint::Run() {
    co_await eng::NextFrame();
    const float textW = kWidth - 72;
    const eng::Vec2 size = UiTextMetrics::Size(*Label, textW);
    // The 72 is the 36 margin on both sides: text 100 high gives a panel of 172, while text 40
    // high gets the minimum of 120.
    RectOf(Owner())->SetSize({kWidth, std::max(120.0f, size.y + 72)});
    Bg->SetActive(true);
    Label->Owner()->SetActive(true);
    Owner()->LocalScale = eng::Vec3::One() * 0.8f;
    GetEngine().Tweens().Scale(Owner(), 1.0f, 0.18f).SetEase(eng::Ease::OutBack).SetUnscaled();
    co_await eng::WaitRealtime(kStay);
    co_await FadeAway(kFade);
}

}  // namespace m2::ui
