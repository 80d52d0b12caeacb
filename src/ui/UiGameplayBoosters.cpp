/*
 * Shows the row of booster buttons, marks the one being aimed and plays the big icon when a
 * booster strikes. Build comes first, as it makes the slots and the banner; after that a booster
 * is addressed by its index in BoosterIds. A tap only calls the callback given to Init, while the
 * highlight and the counts change through ShowAim and SetCount.
 */
#include "ui/UiGameplayBoosters.h"

#include <iterator>
#include <memory>

#include "engine/Engine.h"
#include "presentation/Loc.h"
#include "ui/UiButton.h"
#include "ui/UiLayout.h"
#include "ui/UiWidgets.h"

namespace m2 {

// The order matters: slots, button positions and kAimKeys in ShowAim all follow it, so a change
// here needs the same change there.
const std::vector<std::string>& UiGameplayBoosters::BoosterIds() {
    static const std::vector<std::string> ids = {"booster_single", "booster_vertical", "booster_horizontal", "booster_randomize"};
    return ids;
}

void UiGameplayBoosters::Build() {
    const auto& ids = BoosterIds();
    const float step = 240;
    for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
        Slot slot;
        // Centres the row on 0: four buttons 240 apart stand at -360, -120, 120 and 360.
        const float x = (i - (static_cast<int>(ids.size()) - 1) / 2.0f) * step;
        ui::UiButton* b = ui::MakeIconButton(Owner(), "Booster" + std::to_string(i), ui::RectSpec::Center({x, 0}, {200, 200}), "panel_dark");
        slot.Button = b;
        slot.Icon = ui::MakeImage(b->Owner(), "Icon", ui::RectSpec::Center({0, 10}, {150, 150}), "icon_" + ids[i]);
        // Lit while the booster is aimed.
        eng::SpriteRenderer* lit = ui::MakeImage(b->Owner(), "Aimed", ui::RectSpec::Fill(-10), "panel_light", true);
        lit->Tint = ui::style::Gold;
        // Goes behind the icon, which was made before it and would otherwise be covered.
        lit->Owner()->SetAsFirstSibling();
        lit->Owner()->SetActive(false);
        slot.Count = ui::MakeText(b->Owner(), "Count", ui::RectSpec::At(ui::anchor::BottomRight, {-30, 30}, {80, 60}), "",
                                  ui::TextStyle::Bright(40));
        const int index = i;
        b->OnClick([this, index] {
            // Taps are dropped while paused and until Init has supplied a callback.
            if (_paused || !_cb) return;
            _cb(BoosterIds()[index], index);
        });
        Slots.push_back(slot);
    }
    BuildAimBanner();
}

void UiGameplayBoosters::BuildAimBanner() {
    // Between the buttons and the board's lowest row.
    AimBanner = ui::MakeImage(Owner(), "Aim", ui::RectSpec::Center({0, 172}, {940, 104}), "panel_dark", true)->Owner();
    // ShowAim finds this text by its name and fills it in; the cancel hint below it stays fixed.
    ui::MakeText(AimBanner, "Text", ui::RectSpec{{0, 0.42f}, {1, 1}, {0, -4}, {-40, 0}}, {}, ui::TextStyle::Bright(40));
    ui::MakeLocText(AimBanner, "Cancel", ui::RectSpec{{0, 0}, {1, 0.45f}, {0, 6}, {-40, 0}}, "booster.aim_cancel",
                    ui::TextStyle{ui::style::Small, ui::style::Gold, true, ui::style::Outline});
    AimBanner->SetActive(false);
}

// A negative index ends the aiming.
void UiGameplayBoosters::ShowAim(int index) {
    const auto& ids = BoosterIds();
    // An index past the end counts as none, which also keeps the kAimKeys lookup in range.
    if (index >= static_cast<int>(ids.size())) index = -1;
    _aimed = index;
    auto& tw = GetEngine().Tweens();
    for (int i = 0; i < static_cast<int>(Slots.size()); ++i) {
        eng::Button* b = Slots[i].Button.Get();
        if (!b) continue;
        eng::GameObject* o = b->Owner();
        // The endless pulse of the button aimed before must stop before the scale is reset, or it
        // would go on changing it.
        tw.KillAll(o);
        o->LocalScale = eng::Vec3::One();
        // The aimed one stands out; the others step back until it is used or put back.
        const bool aimed = i == index;
        // With index 1 aimed, button 1 keeps an alpha of 1 and the others drop to 0.45; with none
        // aimed all get 1.
        const float shade = index < 0 || aimed ? 1.0f : 0.45f;
        o->Find("Aimed")->SetActive(aimed);
        if (eng::SpriteRenderer* icon = Slots[i].Icon.Get()) icon->Tint = {1, 1, 1, shade};
        if (eng::Text* count = Slots[i].Count.Get()) count->Tint = {1, 1, 1, shade};
        if (aimed) tw.Scale(o, 1.15f, 0.45f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
    }
    if (!AimBanner) return;
    AimBanner->SetActive(index >= 0);
    if (index < 0) return;
    // What to tap, in button order.
    static constexpr const char* kAimKeys[] = {"booster.aim_booster_single", "booster.aim_booster_vertical", "booster.aim_booster_horizontal",
                                               "booster.aim_booster_randomize"};
    static_assert(std::size(kAimKeys) == 4);
    AimBanner->Find("Text")->GetComponent<eng::Text>()->Value = Loc::Text(kAimKeys[index]);
    AimBanner->LocalScale = eng::Vec3::One() * 0.85f;
    tw.Scale(AimBanner, 1.0f, 0.2f).SetEase(eng::Ease::OutBack);
}

// The awaiting caller goes on at the strike, while onDone comes later, when the animation
// completes. A bad index or disabled Avatars calls onDone at once, so its waiter is not left
// hanging.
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
    // Starts at the strike and ends together with the animation.
    tw.Fade(image, 0.0f, kAvatarLength - kAvatarStrike).SetDelay(kAvatarStrike);

    auto data = std::make_shared<eng::SkeletonData>();
    // The skeleton data carries only timing: a "strike" event at kAvatarStrike and the end at
    // kAvatarLength. The picture is the image above.
    data->Animations["animation"] = {kAvatarLength, {{kAvatarStrike, "strike"}}};
    auto* skeleton = avatar->AddComponent<eng::SkeletonAnimation>();
    skeleton->Data = data;
    const eng::ObjRef ref = avatar->Ref();
    // The flags are shared because the callbacks can still run after this coroutine has returned
    // at the strike.
    auto struck = std::make_shared<bool>(false);
    auto finished = std::make_shared<bool>(false);
    // Reached from both completion and early removal; the flag keeps onDone from running twice.
    auto finish = [finished, onDone] {
        if (*finished) return;
        *finished = true;
        if (onDone) onDone();
    };
    skeleton->CbEvent = [struck](const std::string&) { *struck = true; };
    // Sets struck as well, so the wait below ends even if no event came.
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

// The buttons read _cb when tapped, so this may run before or after Build, and a later call
// replaces the handler.
void UiGameplayBoosters::Init(std::function<void(const std::string& id, int index)> cb) { _cb = std::move(cb); }

void UiGameplayBoosters::SetCount(int index, int count) {
    // Without a slot for the index, as before Build, the call does nothing.
    if (index < 0 || index >= static_cast<int>(Slots.size())) return;
    if (Slots[index].Count) Slots[index].Count->Value = std::to_string(count);
}

}  // namespace m2
