/*
 * Builds and plays a full-screen advertisement with a countdown, a filling bar and looping
 * animations. Create builds the view hidden; Play then resets it, shows it, and advances it frame
 * by frame until the time is up or the close button sets _closed. The caller awaits Play and reads
 * Result afterwards. Play resets its state on entry, so one view can serve many showings, one at a
 * time.
 */
#include "services/local/UiAdsView.h"

#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "ui/UiWidgets.h"

namespace m2 {

using namespace ui;

UiAdsView* UiAdsView::Create(eng::GameObject* canvas) {
    auto* view = MakeNode(canvas, "AdsView")->AddComponent<UiAdsView>();
    view->Build();
    view->HideInstant();
    return view;
}

void UiAdsView::Build() {
    // Over the dialog that asked for it.
    Stacks = true;
    BuildFrame({1080, 1920}, "panel_dark");
    MakeLocText(Panel, "Title", RectSpec::At(anchor::Top, {0, -140}, {800, 80}), "ads.title", TextStyle::Bright(style::Body));
    Countdown = MakeText(Panel, "Countdown", RectSpec::At(anchor::TopLeft, {110, -140}, {120, 120}), {}, TextStyle::Bright(style::Title));
    MakeImage(Panel, "BarBg", RectSpec::At(anchor::Top, {0, -250}, {900, 36}), "bar_bg", true);
    Bar = MakeImage(Panel, "Bar", RectSpec::At(anchor::Top, {0, -250}, {900, 36}), "bar_fill", true);
    // The game's own advertisement: a coin that bounces over its pitch.
    Picture = MakeImage(Panel, "Picture", RectSpec::Center({0, 180}, {420, 420}), "coin")->Owner();
    MakeLocText(Panel, "Pitch", RectSpec::Center({0, -200}, {900, 200}), "ads.pitch", TextStyle::Bright(style::Heading).Wrapped());
    const char* extras[] = {"prelevel_rocket", "prelevel_bomb", "prelevel_disco"};
    for (int i = 0; i < 3; ++i)
        Extras.push_back(MakeImage(Panel, std::string("Extra") + std::to_string(i), RectSpec::Center({(i - 1) * 260.0f, -440}, {190, 190}), extras[i])->Owner());
    RewardText = MakeLocText(Panel, "Reward", RectSpec::Center({0, -660}, {900, 120}), "ads.reward", TextStyle{style::Heading, style::Gold, true, style::Outline});
    CloseBtn = MakeIconButton(Panel, "Close", RectSpec::At(anchor::TopRight, {-100, -140}, {120, 120}), "close");
    // The click only raises a flag; the loop in Play sees it on its next pass and does the
    // closing.
    CloseBtn->OnClick([this] { _closed = true; });
}

eng::Task UiAdsView::Play(float seconds) {
    _closed = false;
    // Failed stands until an ending is reached, so a playback stopped halfway does not count as
    // watched.
    Result = ShowResult::Failed;
    RewardText->Owner()->SetActive(false);
    CloseBtn->Owner()->SetActive(true);
    Show();
    auto& tw = GetEngine().Tweens();
    Picture->LocalScale = eng::Vec3::One();
    std::vector<eng::TweenRef> bounces;
    bounces.push_back(tw.Scale(Picture, 1.12f, 0.45f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo).SetUnscaled());
    for (size_t i = 0; i < Extras.size(); ++i) {
        Extras[i]->LocalRotation = -12;
        // Periods of 0.5, 0.65 and 0.8 seconds let the three pictures swing out of step.
        bounces.push_back(tw.LocalRotate(Extras[i], 12, 0.5f + 0.15f * static_cast<float>(i))
                              .SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo).SetUnscaled());
    }
    float elapsed = 0;
    // With 5 seconds and 1.2 elapsed, the countdown shows ceil(3.8) = 4 and the bar stands at
    // 0.24. Zero seconds skips the loop, and with it the division, and counts as finished.
    while (elapsed < seconds && !_closed) {
        Countdown->Value = std::to_string(static_cast<int>(std::ceil(seconds - elapsed)));
        Bar->FillAmount = elapsed / seconds;
        co_await eng::NextFrame();
        elapsed += GetEngine().UnscaledDeltaTime();
    }
    // These tweens loop without end, so they have to be killed by hand on both endings.
    for (const eng::TweenRef& b : bounces) b.Kill();
    if (_closed) {
        Result = ShowResult::Skipped;
    } else {
        Result = ShowResult::Finished;
        Bar->FillAmount = 1;
        Countdown->Value.clear();
        CloseBtn->Owner()->SetActive(false);
        RewardText->Owner()->SetActive(true);
        co_await eng::WaitRealtime(kRewardShown);
    }
    Hide();
    co_await WaitHidden();
}

}  // namespace m2
