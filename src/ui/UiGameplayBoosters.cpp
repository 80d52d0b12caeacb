#include "ui/UiGameplayBoosters.h"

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

void UiGameplayBoosters::Init(std::function<void(const std::string& id, int index)> cb) { _cb = std::move(cb); }

void UiGameplayBoosters::SetCount(int index, int count) {
    if (index < 0 || index >= static_cast<int>(Slots.size())) return;
    if (Slots[index].Count) Slots[index].Count->Value = std::to_string(count);
}

}  // namespace m2
