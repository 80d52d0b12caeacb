#include "guides/GuideList.h"

#include "engine/Engine.h"
#include "ui/UiWidgets.h"

namespace m2 {

using ui::RectSpec;
namespace anchor = ui::anchor;

void GuideList::Build() {
    BuildFrame({760, 1200});
    ui::MakeText(Panel, "Title", RectSpec::At(anchor::Top, {0, -70}, {640, 80}), "Guide steps", ui::TextStyle::Dark(ui::style::Heading, true));
    List = ui::MakeScrollView(Panel, "List", RectSpec::At(anchor::Top, {0, -560}, {640, 860}));
    CancelBtn = ui::MakeButton(Panel, "Cancel", RectSpec::At(anchor::Bottom, {0, 100}, {360, 120}), "button_red");
    ui::ButtonLabel(CancelBtn)->Value = "Cancel";
    CancelBtn->OnClick([this] { Choose(std::nullopt); });
}

eng::Task GuideList::Show(std::vector<std::string> names) {
    SelectedName.reset();
    _chosen = false;
    _waiting = true;
    for (eng::GameObject* item : std::vector<eng::GameObject*>(List->Content->Children())) item->Destroy();
    float y = -kItemHeight / 2;
    for (const std::string& name : names) {
        ui::UiButton* b = ui::MakeButton(List->Content, "Item", {anchor::Top, anchor::Top, {0, y}, {600, kItemHeight - 14}}, "button_blue");
        ui::ButtonLabel(b)->Value = name;
        b->OnClick([this, name] { Choose(name); });
        y -= kItemHeight;
    }
    List->SetContentLength(names.size() * kItemHeight);
    List->SetOffset(0);
    UiPopUp::Show();
    co_await eng::Until([this] { return _chosen; });
    _waiting = false;
    Hide();
    co_await WaitHidden();
}

void GuideList::Choose(std::optional<std::string> name) {
    if (!_waiting || _chosen) return;
    SelectedName = std::move(name);
    _chosen = true;
}

}  // namespace m2
