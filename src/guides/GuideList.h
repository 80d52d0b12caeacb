#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "ui/UiPopUp.h"

namespace m2 {

namespace ui {
class UiButton;
class UiScrollView;
}  // namespace ui

// The guide editor's file picker: one button per step file and a Cancel button.
class GuideList : public ui::UiPopUp {
public:
    static constexpr float kItemHeight = 110;

    ui::UiScrollView* List = nullptr;
    ui::UiButton* CancelBtn = nullptr;
    // The name chosen by the last Show; nothing after Cancel.
    std::optional<std::string> SelectedName;

    void Build();
    // Shows the names and waits for a choice or Cancel, then hides.
    eng::Task Show(std::vector<std::string> names);
    bool Waiting() const { return _waiting; }

private:
    void Choose(std::optional<std::string> name);
    bool _waiting = false;
    bool _chosen = false;
};

}  // namespace m2
