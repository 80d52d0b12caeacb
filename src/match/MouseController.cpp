/*
 * Turns pointer events of button 0 into cell coordinates and passes them to the three callbacks.
 * Listen connects HandleInput to the engine, and the destructor disconnects it because the
 * listener captures this object. The cell of the last press or drag is remembered so that a drag
 * is reported once per cell entered.
 */
#include "match/MouseController.h"

#include "engine/Engine.h"

namespace m2 {

MouseController::~MouseController() { StopListening(); }

void MouseController::WorldToCell(eng::Vec3 p, int& x, int& y) {
    // The cast truncates towards zero, so -0.2 would land in column 0; it is moved to -1 first.
    // Likewise y 0.3 becomes row -1, while (2.7, -3.4) gives column 2, row 3.
    const float px = p.x < 0 ? -1.0f : p.x;
    const float py = p.y > 0 ? 1.0f : p.y;
    x = static_cast<int>(px);
    y = -static_cast<int>(py);
}

void MouseController::HandleInput(const eng::InputEvent& e, const eng::Camera& camera) {
    if (Disabled || e.Button != 0) return;
    if (e.Type != eng::InputType::PointerDown && e.Type != eng::InputType::PointerUp && e.Type != eng::InputType::PointerMove)
        return;
    int x = 0, y = 0;
    WorldToCell(camera.ScreenToWorld(e.Position), x, y);
    switch (e.Type) {
        case eng::InputType::PointerDown:
            StartDragX = x;
            StartDragY = y;
            if (OnMouseDown) OnMouseDown(x, y);
            break;
        case eng::InputType::PointerUp:
            if (OnMouseUp) OnMouseUp(x, y);
            break;
        case eng::InputType::PointerMove:
            // Without an engine, when HandleInput is called directly, a move counts as a drag.
            if (!_engine || _engine->Input().PointerHeld()) {
                if (x == StartDragX && y == StartDragY) break;
                StartDragX = x;
                StartDragY = y;
                if (OnMouseDrag) OnMouseDrag(x, y);
            }
            break;
        default: break;
    }
}

void MouseController::Listen(eng::Engine& engine) {
    // Drops an earlier registration, so a repeated call leaves one listener.
    StopListening();
    _engine = &engine;
    _listener = engine.Input().AddListener([this](const eng::InputEvent& e) { HandleInput(e, _engine->MainCamera()); });
}

void MouseController::StopListening() {
    if (_engine) _engine->Input().RemoveListener(_listener);
    _engine = nullptr;
    _listener = 0;
}

}  // namespace m2
