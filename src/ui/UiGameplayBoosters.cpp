#include "ui/UiGameplayBoosters.h"

#include <memory>

#include "engine/Engine.h"
#include "ui/UiButton.h"
#include "ui/UiLayout.h"
#include "ui/UiWidgets.h"

namespace m2 {

const std::vector<std::string>& UiGameplayBoosters::BoosterIds() {
    static const std::vector<std::string> ids = {"booster_single", "booster_vertical", "booster_horizontal", "booster_randomize"};
    return ids;
}

void UiGameplayBoosters::Build() {
    const auto& ids = BoosterIds();
    const float step = 240;
    for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
        Slot slot;
        const float x = (i - (static_cast<int>(ids.size()) - 1) / 2.0f) * step;
        ui::UiButton* b = ui::MakeIconButton(Owner(), "Booster" + std::to_string(i), ui::RectSpec::Center({x, 0}, {200, 200}), "panel_dark");
        slot.Button = b;
        slot.Icon = ui::MakeImage(b->Owner(), "Icon", ui::RectSpec::Center({0, 10}, {150, 150}), "icon_" + ids[i]);
        slot.Count = ui::MakeText(b->Owner(), "Count", ui::RectSpec::At(ui::anchor::BottomRight, {-30, 30}, {80, 60}), "",
                                  ui::TextStyle::Bright(40));
        const int index = i;
        b->OnClick([this, index] {
            if (_paused || !_cb) return;
            _cb(BoosterIds()[index], index);
        });
        Slots.push_back(slot);
    }
}

eng::Task UiGameplayBoosters::ShowBigBooster(int index, std::function<void()> onDone) {
    const auto& ids = BoosterIds();
    if (!Avatars || index < 0 || index >= static_cast<int>(ids.size())) {
        if (onDone) onDone();
        co_return;
    }
    // The booster's icon, large over the middle of the screen: it swells in, strikes and fades.
    eng::SpriteRenderer* image =
        ui::MakeImage(Owner(), "BigBooster" + std::to_string(index), ui::RectSpec::Center({0, 760}, {520, 520}), "icon_" + ids[index]);
    eng::GameObject* avatar = image->Owner();
    avatar->LocalScale = {0.3f, 0.3f, 1};
    auto& tw = GetEngine().Tweens();
    tw.Scale(avatar, 1.0f, kAvatarStrike).SetEase(eng::Ease::OutBack);
    tw.Fade(image, 0.0f, kAvatarLength - kAvatarStrike).SetDelay(kAvatarStrike);

    auto data = std::make_shared<eng::SkeletonData>();
    data->Animations["animation"] = {kAvatarLength, {{kAvatarStrike, "strike"}}};
    auto* skeleton = avatar->AddComponent<eng::SkeletonAnimation>();
    skeleton->Data = data;
    const eng::ObjRef ref = avatar->Ref();
    auto struck = std::make_shared<bool>(false);
    auto finished = std::make_shared<bool>(false);
    auto finish = [finished, onDone] {
        if (*finished) return;
        *finished = true;
        if (onDone) onDone();
    };
    skeleton->CbEvent = [struck](const std::string&) { *struck = true; };
    skeleton->CbComplete = [ref, struck, finish](const std::string&) {
        *struck = true;
        if (eng::GameObject* obj = ref.Get()) obj->Destroy();
        finish();
    };
    skeleton->SetAnimation("animation", false);
    co_await eng::Until([&struck, &ref] { return *struck || !ref.Alive(); });
    // An avatar taken away early (the screen went) still lets its waiter go on.
    if (!ref.Alive()) finish();
}

void UiGameplayBoosters::Init(std::function<void(const std::string& id, int index)> cb) { _cb = std::move(cb); }

void UiGameplayBoosters::SetCount(int index, int count) {
    if (index < 0 || index >= static_cast<int>(Slots.size())) return;
    if (Slots[index].Count) Slots[index].Count->Value = std::to_string(count);
}

}  // namespace m2
