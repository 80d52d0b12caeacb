#pragma once
#include "engine/Task.h"

namespace m2 {

class Match2Game;
class ScreenFSM;
namespace ui {
class UiHierarhy;
}

// The device's back key: on the map it asks whether to quit (a second press dismisses the
// question), on the shop or the settings it goes home like the bar's home button, and during a
// level or in the editor it does nothing.
class BackController {
public:
    // Once per frame (the Tests presentation only).
    void Update(Match2Game& game, ScreenFSM& screenFsm, ui::UiHierarhy& ui);
    eng::Task ProcessEsc(Match2Game& game, ScreenFSM& screenFsm, ui::UiHierarhy& ui);
};

}  // namespace m2
