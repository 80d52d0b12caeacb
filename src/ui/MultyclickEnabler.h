#pragma once
#include "engine/Components.h"

namespace m2::ui {

// A hidden door on a button: after ClicksCount clicks since the button was last shown, the
// target object appears (designer tools behind an ordinary-looking button).
class MultyclickEnabler : public eng::Component {
public:
    int ClicksCount = 5;
    eng::GameObject* Target = nullptr;

    // Counts the clicks of the button on the same object.
    void OnAttach() override;
    void Tick(float dt, float unscaledDt) override;
    int Clicks() const { return _clicks; }

private:
    void OnClick();
    int _clicks = 0;
    bool _wasShown = false;
};

}  // namespace m2::ui
