/*
 * Creates the editor's screens under the interface canvas, connects them and leaves them hidden,
 * and shows the hints of one editor action as a short column. InstallEditorScreens has to run
 * before code that uses the screen pointers it stores in the hierarchy.
 */
#include "editor/EditorScreens.h"

#include "editor/UiEditLevelsList.h"
#include "editor/UiEditMatch2.h"
#include "ui/UiConfirm.h"
#include "ui/UiGameplayScreen.h"
#include "ui/UiHierarhy.h"
#include "ui/UiWidgets.h"

namespace m2 {

namespace {

constexpr float kHintTop = 1720;
constexpr float kHintStep = 150;
constexpr size_t kMaxHints = 4;

}  // namespace

void InstallEditorScreens(ui::UiHierarhy& ui) {
    eng::GameObject* canvas = ui.Canvas;
    ui.EditLevelsList = UiEditLevelsList::Create(canvas);
    ui.EditMatch2 = UiEditMatch2::Create(canvas);
    // Full screens stand behind the bars and pop-ups: next to the gameplay screen.
    if (ui.GameplayScreen) {
        // Read once, before either screen is moved, so both are placed relative to the gameplay
        // screen's original position.
        const int at = ui.GameplayScreen->Owner()->SiblingIndex() + 1;
        ui.EditMatch2->Owner()->SetSiblingIndex(at);
        ui.EditLevelsList->Owner()->SetSiblingIndex(at);
    }
    ui.LevelsPreview = UiLevelsPreview::Create(canvas);
    // The list screen is given its preview and its delete question here, so both have to exist
    // before it is first shown.
    ui.EditLevelsList->PreviewList = ui.LevelsPreview;
    auto* confirm = ui::MakeNode(canvas, "EditorDeleteConfirm")->AddComponent<ui::UiConfirm>();
    confirm->Build("editor.delete_title", "editor.delete_text", "editor.delete_yes", "editor.delete_no");
    confirm->HideInstant();
    ui.EditLevelsList->DeleteConfirm = confirm;
    ui.EditLevelsList->Owner()->SetActive(false);
    ui.EditMatch2->Owner()->SetActive(false);
    ui.LevelsPreview->Owner()->SetActive(false);
}

void ShowEditorHints(ui::UiHierarhy& ui, const std::vector<std::string>& texts) {
    // Hints stand at 1720, 1570, 1420 and 1270. Texts after the fourth are dropped, so callers put
    // the most important one first.
    for (size_t i = 0; i < texts.size() && i < kMaxHints; ++i) ui.ShowHintSync(texts[i], kHintTop - kHintStep * static_cast<float>(i));
}

}  // namespace m2
