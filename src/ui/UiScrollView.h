#pragma once
#include "engine/Components.h"

namespace m2::ui {

// A clipped viewport over a taller (or wider) content object, scrolled by dragging, with a
// little inertia, or by the mouse wheel. The owner's rectangle is the viewport; `Content` is its
// child, anchored to the viewport's top (vertical) or left edge (horizontal).
class UiScrollView : public eng::Component, public eng::PointerHandler {
public:
    static constexpr float kWheelStep = 160;   // canvas pixels per wheel notch
    static constexpr float kDeceleration = 0.135f;  // velocity kept after one second

    eng::GameObject* Content = nullptr;
    bool Vertical = true;

    // The content's offset: 0 shows its start (top or left), MaxOffset its end.
    float Offset() const { return _offset; }
    float MaxOffset() const;
    void SetOffset(float offset);
    // Scrolls so that a point of the content (pixels from its start) is in the viewport's middle.
    void CenterOn(float contentPos);
    void SetContentLength(float length);
    bool Dragging() const { return _dragging; }
    float Velocity() const { return _velocity; }

    void OnAttach() override;
    void OnPointerDown(eng::Vec2 p) override;
    void OnPointerDrag(eng::Vec2 p) override;
    void OnPointerUp(eng::Vec2 p, bool inside) override;
    void OnWheel(float amount) override;
    void Tick(float dt, float unscaledDt) override;

private:
    float Axis(eng::Vec2 p) const { return Vertical ? p.y : -p.x; }
    void Apply();
    float _offset = 0;
    float _velocity = 0;
    float _last = 0;
    double _lastTime = 0;
    bool _dragging = false;
};

}  // namespace m2::ui
