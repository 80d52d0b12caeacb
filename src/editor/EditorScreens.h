#pragma once
#include <string>
#include <vector>

namespace m2 {
namespace ui {
class UiHierarhy;
}

// Builds the level editor's screens on the interface root, hidden: the list and edit screens
// among the full screens (right in front of the gameplay screen), the preview page and the
// delete question in front of everything.
void InstallEditorScreens(ui::UiHierarhy& ui);

// The editor's hints of one action: the first in the upper middle of the screen, the next ones
// (four at the most) one under another.
void ShowEditorHints(ui::UiHierarhy& ui, const std::vector<std::string>& texts);

}  // namespace m2
