#pragma once
#include <limits>

#include "engine/Math.h"
#include "engine/Scene.h"

namespace eng {

// Hides what the object and its children draw outside a world rectangle, until the game time
// `Until`: pieces dropping in are seen only once they cross into the board. Renderers that cannot
// clip draw everything.
class ClipBox final : public Component {
public:
    Vec2 Min{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    Vec2 Max{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    double Until = std::numeric_limits<double>::infinity();
};

}  // namespace eng
