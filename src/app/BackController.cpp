/*
 * Turns a press of the back key into a task that waits on the quit question or clicks the bar's
 * home button, depending on the current screen.
 */
#include "app/BackController.h"

#include "app/Match2Game.h"
#include "app/ScreenFSM.h"
#include "engine/Engine.h"
#include "ui/UiBottom.h"
#include "ui/UiConfirm.h"
#include "ui/UiHierarhy.h"

namespace m2 {

void BackController::Update(Match2Game& game, ScreenFSM& screenFsm, ui::UiHierarhy& ui) {
    if (!game.GetEngine().Input().BackPressedThisFrame()) return;
    game.StartTask(ProcessEsc(game, screenFsm, ui));
}

eng::Task BackController::ProcessEsc(Match2Game& game, ScreenFSM& screenFsm, ui::UiHierarhy& ui) {
    // Without a quit dialog the key does nothing, even on the shop or the settings.
    if (!ui.QuitConfirm) co_return;
    if (screenFsm.Is(ScreenStateEnum::MAIN)) {
        co_await ui.QuitConfirm->ShowOrClose();
        if (ui.QuitConfirm->WasOk) game.Quit();
    } else if (screenFsm.CurState) {
        ui.Bottom->Click(ui::UiBottom::kHome);
    }
}

}  // namespace m2
