#pragma once
#include <functional>
#include <string>

#include "engine/Components.h"

namespace eng {
class Engine;
}

namespace m2::ui {

class UiButton;

// What a game that could not start shows instead of a frozen screen: the reason (naming the file
// and the key) and a button that ends the game. It leans on nothing the failed start may have
// missed: its texts are its own (in the locale's words when one was loaded) and its faces are
// plain colours when the art is not there.
class UiStartupError : public eng::Component {
public:
    eng::Text* Title = nullptr;
    eng::Text* Message = nullptr;
    UiButton* QuitBtn = nullptr;

    // A canvas of its own in `engine`, showing `message`; the button calls `onQuit`.
    static UiStartupError* Create(eng::Engine& engine, const std::string& message, std::function<void()> onQuit);
};

}  // namespace m2::ui
