/*
 * Runs the current screen's exit action while it is still current, then switches and runs the new
 * one's enter action.
 */
#include "app/ScreenFSM.h"

namespace m2 {

void ScreenFSM::ToScreen(ScreenState* state) {
    if (CurState && CurState->OnExit) CurState->OnExit();
    CurState = state;
    if (state && state->OnEnter) state->OnEnter();
}

void ScreenFSM::CloseActiveScreen() {
    if (CurState && CurState->OnExit) CurState->OnExit();
    CurState = nullptr;
}

}  // namespace m2
