#pragma once
#include <string>

#include "engine/Components.h"
#include "engine/Task.h"

namespace m2::ui {

// The short message bubble. It is made hidden, shows itself on the next frame with its panel
// fitted to the text, stays for a while, fades and removes itself.
class UiHint : public eng::Component {
public:
    static constexpr float kWidth = 860;
    static constexpr float kStay = 1.8f;
    static constexpr float kFade = 0.35f;

    eng::GameObject* Bg = nullptr;
    eng::Text* Label = nullptr;

    // A new hint under `parent` (the canvas) centred at canvas height `posY`.
    static UiHint* Create(eng::GameObject* parent, const std::string& text, float posY, float posX = 540);
    // Fades out at once and goes (a window opening over it has taken its place).
    void Dismiss();

private:
    eng::Task Run();
    eng::Task FadeAway(float seconds);
    eng::TaskRef _run;
    bool _leaving = false;
};

}  // namespace m2::ui
