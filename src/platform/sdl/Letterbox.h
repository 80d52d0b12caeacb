#pragma once
#include "engine/Math.h"

namespace eng::sdl {

// Fits the logical reference canvas (1080 x 1920) into an output of any size, keeping its
// aspect: the canvas is scaled uniformly and centred, the rest of the output is bars.
struct Letterbox {
    Vec2 Logical{1080, 1920};
    int OutputWidth = 1080, OutputHeight = 1920;
    float Scale = 1;             // output pixels per logical pixel
    float OffsetX = 0, OffsetY = 0;  // output position of the canvas's top-left corner

    static Letterbox Fit(Vec2 logical, int outputWidth, int outputHeight);

    // Logical pixels (top-left origin, y down) to output pixels and back.
    Vec2 ToOutput(Vec2 logical) const { return {OffsetX + logical.x * Scale, OffsetY + logical.y * Scale}; }
    Vec2 ToLogical(Vec2 output) const { return {(output.x - OffsetX) / Scale, (output.y - OffsetY) / Scale}; }
    // The canvas area in output pixels.
    float Width() const { return Logical.x * Scale; }
    float Height() const { return Logical.y * Scale; }
};

}  // namespace eng::sdl
