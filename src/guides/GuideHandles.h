#pragma once
#include <functional>

#include "engine/Components.h"

namespace m2 {

// The overlay's click receiver: a press anywhere on the dimmed screen goes to the guide.
class GuideClickReceiver : public eng::Component, public eng::PointerHandler {
public:
    std::function<void(eng::Vec2 canvasPoint)> CbClick;
    void OnPointerDown(eng::Vec2 p) override {
        if (CbClick) CbClick(p);
    }
};

// A handle of the guide editor: dragging it moves its target, resizes a dialog from its lower
// right corner, or turns an arrow about its centre. It takes the pointer only while `CbActive`
// says so (in edit mode).
class GuideHandle : public eng::Component, public eng::PointerHandler {
public:
    enum class Kind { Move, Resize, Rotate };
    Kind Action = Kind::Move;
    eng::GameObject* Target = nullptr;  // moved, resized or turned; the handle's owner when null
    std::function<bool()> CbActive;
    // After a resize, with the new size.
    std::function<void(eng::Vec2 size)> CbResized;

    void OnPointerDown(eng::Vec2 p) override;
    void OnPointerDrag(eng::Vec2 p) override;
    bool WantsPointer() const override { return CbActive && CbActive(); }

private:
    eng::GameObject* TargetObject() const { return Target ? Target : Owner(); }
    eng::Vec3 _grab;          // target's local position minus the pointer's, at the press
    float _grabAngle = 0;     // target's rotation minus the pointer's angle, at the press
};

}  // namespace m2
