#include "editor/EditorScreens.h"

#include "editor/UiEditLevelsList.h"
#include "editor/UiEditMatch2.h"
#include "ui/UiConfirm.h"
#include "ui/UiGameplayScreen.h"
#include "ui/UiHierarhy.h"
#include "ui/UiWidgets.h"

namespace m2 {

void InstallEditorScreens(ui::UiHierarhy& ui) {
    eng::GameObject* canvas = ui.Canvas;
    ui.EditLevelsList = UiEditLevelsList::Create(canvas);
    ui.EditMatch2 = UiEditMatch2::Create(canvas);
    // Full screens stand behind the bars and pop-ups: next to the gameplay screen.
    if (ui.GameplayScreen) {
        const int at = ui.GameplayScreen->Owner()->SiblingIndex() + 1;
        ui.EditMatch2->Owner()->SetSiblingIndex(at);
        ui.EditLevelsList->Owner()->SetSiblingIndex(at);
    }
    ui.LevelsPreview = UiLevelsPreview::Create(canvas);
    ui.EditLevelsList->PreviewList = ui.LevelsPreview;
    auto* confirm = ui::MakeNode(canvas, "EditorDeleteConfirm")->AddComponent<ui::UiConfirm>();
    confirm->Build("editor.delete_title", "editor.delete_text", "editor.delete_yes", "editor.delete_no");
    confirm->HideInstant();
    ui.EditLevelsList->DeleteConfirm = confirm;
    ui.EditLevelsList->Owner()->SetActive(false);
    ui.EditMatch2->Owner()->SetActive(false);
    ui.LevelsPreview->Owner()->SetActive(false);
}

}  // namespace m2
