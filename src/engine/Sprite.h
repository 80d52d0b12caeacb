#pragma once
#include <string>

#include "engine/Math.h"

namespace eng {

// A sprite loaded from a packaged image. The pixels are the renderer's business: it loads the
// file at `Path` on first use and keeps the texture in `RendererData`.
struct Sprite {
    std::string Name;
    std::string Path;
    int Width = 0, Height = 0;         // pixels
    float PixelsPerUnit = 100;         // how many pixels make one world unit
    Vec2 Pivot{0.5f, 0.5f};
    // Nine-slice borders in pixels (left, bottom, right, top); 0 means not sliced.
    float BorderL = 0, BorderB = 0, BorderR = 0, BorderT = 0;
    mutable void* RendererData = nullptr;

    Vec2 WorldSize() const { return {Width / PixelsPerUnit, Height / PixelsPerUnit}; }
};

}  // namespace eng
