/*
 * Converts between canvas pixels and world units; both directions flip y and invert each other. At
 * the defaults one unit is 1920 / 10 = 192 pixels.
 */
#include "engine/Camera.h"

namespace eng {

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
    float ppu = PixelsPerUnit();
    return {Position.x + (screen.x - ScreenSize.x / 2) / ppu, Position.y + (ScreenSize.y / 2 - screen.y) / ppu, 0};
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    float ppu = PixelsPerUnit();
    return {ScreenSize.x / 2 + (world.x - Position.x) * ppu, ScreenSize.y / 2 - (world.y - Position.y) * ppu};
}

}  // namespace eng
