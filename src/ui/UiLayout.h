#pragma once
#include <string>

#include "engine/Components.h"

namespace m2::ui {

// Where a rectangle sits in its parent: anchors (0..1 of the parent), the offset of its pivot
// from the anchor point and its size in canvas pixels. With stretched anchors the size is added
// to the stretched span (0 fills it exactly).
struct RectSpec {
    eng::Vec2 AnchorMin{0.5f, 0.5f};
    eng::Vec2 AnchorMax{0.5f, 0.5f};
    eng::Vec2 Position{0, 0};
    eng::Vec2 Size{100, 100};
    eng::Vec2 Pivot{0.5f, 0.5f};

    // A rectangle of `size` whose centre sits `pos` from the anchor point `anchor`.
    static RectSpec At(eng::Vec2 anchor, eng::Vec2 pos, eng::Vec2 size) { return {anchor, anchor, pos, size, {0.5f, 0.5f}}; }
    static RectSpec Center(eng::Vec2 pos, eng::Vec2 size) { return At({0.5f, 0.5f}, pos, size); }
    // The whole parent, shrunk by `inset` on every side.
    static RectSpec Fill(float inset = 0) { return {{0, 0}, {1, 1}, {0, 0}, {-2 * inset, -2 * inset}, {0.5f, 0.5f}}; }
    // A band along the parent's top or bottom edge, `height` tall, across the full width.
    static RectSpec TopBand(float height, float y = 0) { return {{0, 1}, {1, 1}, {0, -y}, {0, height}, {0.5f, 1}}; }
    static RectSpec BottomBand(float height, float y = 0) { return {{0, 0}, {1, 0}, {0, y}, {0, height}, {0.5f, 0}}; }
};

// Anchor points by name.
namespace anchor {
inline constexpr eng::Vec2 Center{0.5f, 0.5f};
inline constexpr eng::Vec2 Top{0.5f, 1};
inline constexpr eng::Vec2 Bottom{0.5f, 0};
inline constexpr eng::Vec2 Left{0, 0.5f};
inline constexpr eng::Vec2 Right{1, 0.5f};
inline constexpr eng::Vec2 TopLeft{0, 1};
inline constexpr eng::Vec2 TopRight{1, 1};
inline constexpr eng::Vec2 BottomLeft{0, 0};
inline constexpr eng::Vec2 BottomRight{1, 0};
}  // namespace anchor

// A new interface object under `parent` laid out by `spec`.
eng::GameObject* MakeNode(eng::GameObject* parent, const std::string& name, const RectSpec& spec = RectSpec::Fill());
// Lays an existing object out again.
void Place(eng::GameObject* obj, const RectSpec& spec);
eng::RectTransform* RectOf(eng::GameObject* obj);

// The centre of an interface object in canvas pixels (origin bottom left), and the same point
// as an input position (origin top left, y down).
eng::Vec2 CanvasCenter(const eng::GameObject* obj);
eng::Vec2 ScreenPoint(const eng::GameObject* obj, float canvasHeight = 1920);

// Shown in the scene graph and every ancestor shown.
bool IsShown(const eng::GameObject* obj);

}  // namespace m2::ui
