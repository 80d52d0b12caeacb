#pragma once
#include <functional>

namespace m2 {

enum class ScreenStateEnum { MAIN = 0, SHOP = 1, SETTINGS = 2 };

struct ScreenState {
    ScreenStateEnum Id = ScreenStateEnum::MAIN;
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
};

// Which of the three full screens is open, running their enter and exit actions. No screen is
// open while a level or the editor owns the screen; there is no history.
class ScreenFSM {
public:
    ScreenState MAIN{ScreenStateEnum::MAIN, {}, {}};
    ScreenState SHOP{ScreenStateEnum::SHOP, {}, {}};
    ScreenState SETTINGS{ScreenStateEnum::SETTINGS, {}, {}};
    ScreenState* CurState = nullptr;

    // Switching to the open state runs its exit and its enter again.
    void ToScreen(ScreenState* state);
    void CloseActiveScreen();
    bool Is(ScreenStateEnum id) const { return CurState && CurState->Id == id; }
};

}  // namespace m2
