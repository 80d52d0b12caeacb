#pragma once
#include <functional>

#include "engine/Input.h"

namespace eng {
class Camera;
class Engine;
}  // namespace eng

namespace m2 {

// Maps the pointer to board cells through the main camera: column c covers world x in [c, c + 1)
// and row r world y in (-(r + 1), -r]; anything left of 0 or above 0 is outside the board.
class MouseController {
public:
    std::function<void(int x, int y)> OnMouseDown;
    std::function<void(int x, int y)> OnMouseUp;
    std::function<void(int x, int y)> OnMouseDrag;
    bool Disabled = false;
    int StartDragX = 9999;
    int StartDragY = 9999;

    MouseController() = default;
    ~MouseController();
    MouseController(const MouseController&) = delete;
    MouseController& operator=(const MouseController&) = delete;

    // The input handler: one pointer event seen through the camera.
    void HandleInput(const eng::InputEvent& e, const eng::Camera& camera);
    // The cell under a world point.
    static void WorldToCell(eng::Vec3 world, int& x, int& y);

    // Hands the engine's input events (those no interface object took) to HandleInput.
    void Listen(eng::Engine& engine);
    void StopListening();
    bool Listening() const { return _engine != nullptr; }

private:
    eng::Engine* _engine = nullptr;
    int _listener = 0;
};

}  // namespace m2
