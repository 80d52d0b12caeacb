#include "ui/UiChestOpening.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "ui/UiShopScreen.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

void UiChestOpening::Build(const std::string& titleKey) {
    BuildFrame({920, 1200});
    // The chapter's picture behind the window, under the dim's shade.
    Bg = MakeImage(Owner(), "Bg", RectSpec::Fill(), "episode_bg_1");
    Bg->Owner()->SetAsFirstSibling();
    _titleKey = titleKey;
    Title = BuildHeader(titleKey);
    Glow = MakeImage(Panel, "Glow", RectSpec::At(anchor::Top, {0, -360}, {620, 620}), "chest_glow");
    Glow->Owner()->SetActive(false);
    Glow->Owner()->SetAsFirstSibling();  // under the title band
    Chest = MakeImage(Panel, "Chest", RectSpec::At(anchor::Top, {0, -360}, {340, 340}), kClosed);
    Rewards = MakeNode(Panel, "Rewards", RectSpec::At(anchor::Top, {0, -700}, {840, 200}));
    CollectBtn = MakeButton(Panel, "CollectBtn", RectSpec::At(anchor::Bottom, {0, 120}, {460, 150}), "button_green", "chest.collect");
    CollectBtn->OnClick([this] { CloseOk(); });
}

void UiChestOpening::SetBg(const std::string& sprite) { SetImage(Bg, sprite); }

eng::Task UiChestOpening::Reveal(std::vector<Resource> rewards) {
    auto& tw = GetEngine().Tweens();
    eng::GameObject* chest = Chest->Owner();
    // The window may wait its turn behind another: the show starts once it is up.
    co_await eng::Until([this] { return IsOpen(); });
    Wiggle(chest, 8, 3, 0.07f);
    co_await eng::Wait(kOpensAt);
    Open();
    co_await eng::Wait(0.2);
    // Each reward jumps out of the chest to its place.
    const eng::Vec3 from = chest->Position();
    const int n = static_cast<int>(rewards.size());
    // A long bundle (an offer's five items) closes up to stay inside the window.
    const float step = n > 0 ? std::min(kRewardStep, RectOf(Rewards)->Size().x / n) : kRewardStep;
    const float side = std::min(kRewardStep - 20, step - 12);
    for (int i = 0; i < n; ++i) {
        eng::GameObject* r = MakeReward(Rewards, "Reward" + std::to_string(i), RectSpec::Center({(i - (n - 1) / 2.0f) * step, 0}, {side, side}),
                                        rewards[i]);
        const eng::Vec3 place = r->Position();
        r->SetPosition(from);
        r->LocalScale = eng::Vec3::One() * 0.2f;
        tw.Move(r, place, 0.35f).SetEase(eng::Ease::OutQuad);
        tw.Scale(r, 1.0f, 0.35f).SetEase(eng::Ease::OutBack);
        co_await eng::Wait(0.25);
    }
}

void UiChestOpening::Open() {
    auto& tw = GetEngine().Tweens();
    eng::GameObject* chest = Chest->Owner();
    SetImage(Chest, kOpen);
    chest->LocalScale = eng::Vec3::One() * 1.3f;
    tw.Scale(chest, 1.0f, 0.3f).SetEase(eng::Ease::OutBack);
    eng::GameObject* glow = Glow->Owner();
    glow->SetActive(true);
    glow->LocalScale = eng::Vec3::One() * 0.3f;
    glow->LocalRotation = 0;
    Glow->Tint.a = 0;
    tw.Scale(glow, 1.0f, 0.35f).SetEase(eng::Ease::OutBack);
    tw.Fade(Glow, 1.0f, 0.25f);
    tw.LocalRotate(glow, 360, 12).SetEase(eng::Ease::Linear).SetLoops(-1, eng::LoopType::Restart);
    // Sparkles fly out all round and fade.
    for (int i = 0; i < 8; ++i) {
        const float a = i * 45.0f * eng::kPi / 180.0f;
        auto* spark = MakeImage(Panel, "Sparkle", RectSpec::At(anchor::Top, {0, -360}, {60, 60}), "star");
        eng::GameObject* s = spark->Owner();
        const eng::Vec3 to = s->LocalPosition + eng::Vec3{std::cos(a) * 260, std::sin(a) * 260, 0};
        tw.LocalMove(s, to, 0.6f).SetEase(eng::Ease::OutQuad);
        tw.Fade(spark, 0.0f, 0.6f).SetEase(eng::Ease::InQuad).OnComplete([ref = s->Ref()] {
            if (eng::GameObject* o = ref.Get()) o->Destroy();
        });
    }
}

eng::Task UiChestOpening::ShowRewards(const std::vector<Resource>& rewards, const std::string& kind) {
    Kind = kind;
    // An event's reward chest ("Money") says it is a reward, not the star chest.
    SetLocKey(Title, kind == "Money" && _titleKey == "chest.title" ? "chest.reward_title" : _titleKey);
    for (eng::GameObject* c : std::vector<eng::GameObject*>(Rewards->Children())) c->Destroy();
    // Closed again for this showing.
    SetImage(Chest, kClosed);
    GetEngine().Tweens().KillAll(Glow->Owner());
    Glow->Owner()->SetActive(false);
    StartTask(Reveal(rewards));
    co_await ShowAndWait();
}

}  // namespace m2::ui
