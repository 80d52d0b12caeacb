#include "ui/UiChestOpening.h"

#include "engine/Engine.h"
#include "ui/UiShopScreen.h"
#include "ui/UiWidgets.h"

namespace m2::ui {

void UiChestOpening::Build(const std::string& titleKey) {
    BuildFrame({920, 1200});
    // The chapter's picture behind the window, under the dim's shade.
    Bg = MakeImage(Owner(), "Bg", RectSpec::Fill(), "episode_bg_1");
    Bg->Owner()->SetAsFirstSibling();
    BuildHeader(titleKey);
    Chest = MakeImage(Panel, "Chest", RectSpec::At(anchor::Top, {0, -360}, {340, 340}), "chest_stars");
    Rewards = MakeNode(Panel, "Rewards", RectSpec::At(anchor::Top, {0, -700}, {840, 200}));
    CollectBtn = MakeButton(Panel, "CollectBtn", RectSpec::At(anchor::Bottom, {0, 120}, {460, 150}), "button_green", "chest.collect");
    CollectBtn->OnClick([this] { CloseOk(); });
}

void UiChestOpening::SetBg(const std::string& sprite) { SetImage(Bg, sprite); }

eng::Task UiChestOpening::Reveal(std::vector<Resource> rewards) {
    auto& tw = GetEngine().Tweens();
    eng::GameObject* chest = Chest->Owner();
    chest->LocalRotation = 0;
    auto shake = tw.Sequence(chest);
    for (int i = 0; i < 3; ++i) {
        shake.Append(tw.LocalRotate(chest, 8, 0.07f));
        shake.Append(tw.LocalRotate(chest, -8, 0.07f));
    }
    shake.Append(tw.LocalRotate(chest, 0, 0.07f));
    co_await eng::Wait(0.5);
    const int n = static_cast<int>(rewards.size());
    for (int i = 0; i < n; ++i) {
        eng::GameObject* r = MakeReward(Rewards, "Reward" + std::to_string(i), RectSpec::Center({(i - (n - 1) / 2.0f) * 200, 0}, {180, 180}),
                                        rewards[i]);
        r->LocalScale = eng::Vec3::One() * 0.2f;
        tw.Scale(r, 1.0f, 0.3f).SetEase(eng::Ease::OutBack);
        co_await eng::Wait(0.25);
    }
}

eng::Task UiChestOpening::ShowRewards(const std::vector<Resource>& rewards, const std::string& kind) {
    Kind = kind;
    for (eng::GameObject* c : std::vector<eng::GameObject*>(Rewards->Children())) c->Destroy();
    StartTask(Reveal(rewards));
    co_await ShowAndWait();
}

}  // namespace m2::ui
