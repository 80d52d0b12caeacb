/*
 * Computes the largest uniform scale at which a canvas fits an output, and the offsets that centre
 * it.
 */
#include "platform/sdl/Letterbox.h"

#include <algorithm>

namespace eng::sdl {

Letterbox Letterbox::Fit(Vec2 logical, int outputWidth, int outputHeight) {
    Letterbox box;
    box.Logical = logical;
    box.OutputWidth = std::max(outputWidth, 1);
    box.OutputHeight = std::max(outputHeight, 1);
    if (logical.x <= 0 || logical.y <= 0) return box;
    // The tighter axis decides: 1080 x 1920 in 1920 x 1080 gives 0.5625, a width of 607.5 and an
    // OffsetX of 656.
    box.Scale = std::min(box.OutputWidth / logical.x, box.OutputHeight / logical.y);
    // Whole pixels for the offsets keep the canvas edges sharp.
    box.OffsetX = static_cast<float>(static_cast<int>((box.OutputWidth - logical.x * box.Scale) / 2));
    box.OffsetY = static_cast<float>(static_cast<int>((box.OutputHeight - logical.y * box.Scale) / 2));
    return box;
}

}  // namespace eng::sdl
