#pragma once
#include "engine/Math.h"

namespace eng {

// The main orthographic camera. Screen points are logical pixels of the reference canvas
// (origin top left, y down); the view is OrthographicSize world units from centre to top.
class Camera {
public:
    Vec3 Position{0, 0, -10};
    float OrthographicSize = 5;
    Vec2 ScreenSize{1080, 1920};
    Color Background{0.1f, 0.12f, 0.2f, 1};

    float PixelsPerUnit() const { return ScreenSize.y / (2 * OrthographicSize); }
    Vec3 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(Vec3 world) const;
    // Half the visible width in world units.
    float HalfWidth() const { return OrthographicSize * ScreenSize.x / ScreenSize.y; }
};

}  // namespace eng
