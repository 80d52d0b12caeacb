#pragma once

namespace m2 {
namespace ui {
class UiHierarhy;
}

// Builds the level editor's screens on the interface root, hidden: the list and edit screens
// among the full screens (right in front of the gameplay screen), the preview page and the
// delete question in front of everything.
void InstallEditorScreens(ui::UiHierarhy& ui);

}  // namespace m2
