#include "ui/MultyclickEnabler.h"

#include "engine/Engine.h"

namespace m2::ui {

void MultyclickEnabler::OnAttach() {
    if (auto* b = Owner()->GetComponent<eng::Button>()) b->AddListener([this] { OnClick(); });
    GetEngine().AddTicker(this);
}

void MultyclickEnabler::OnClick() {
    ++_clicks;
    if (_clicks >= ClicksCount && Target) Target->SetActive(true);
}

void MultyclickEnabler::Tick(float, float) {
    // The count starts again each time the button is shown.
    const bool shown = Owner()->ActiveInHierarchy();
    if (shown && !_wasShown) _clicks = 0;
    _wasShown = shown;
}

}  // namespace m2::ui
