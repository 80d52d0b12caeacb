/*
 * Decides from the game's state and its shown screens whether a player can act yet; a visible
 * MainPreloader overrules any screen beneath it.
 */
#include "commands/StartupProbe.h"

#include "app/Match2Game.h"
#include "ui/UiHierarhy.h"
#include "ui/UiLayout.h"

namespace m2 {

bool StartupProbe::Interactive(const Match2Game& game) {
    if (!game.Started() || !game.UiHierarhy) return false;
    if (ui::IsShown(game.UiHierarhy->Find("MainPreloader"))) return false;
    if (game.ScreenFsm.Is(ScreenStateEnum::MAIN)) return ui::IsShown(game.UiHierarhy->Find("MainScreen"));
    return game.LevelRunning() && ui::IsShown(game.UiHierarhy->Find("GameplayScreen"));
}

}  // namespace m2
