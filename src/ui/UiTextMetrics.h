#pragma once
#include <functional>
#include <optional>

#include "engine/Components.h"

namespace m2::ui {

// The size a label takes when drawn in a box of `boxWidth` canvas pixels (wrapped when it wraps).
// The window front end installs its text renderer's measure; without one, or where it cannot set
// the label (no font), an estimate from the glyph count is used (headless runs only lay out, they
// never draw).
class UiTextMetrics {
public:
    // Nothing when the label cannot be set.
    using Measure = std::function<std::optional<eng::Vec2>(const eng::Text& text, float boxWidth)>;

    static eng::Vec2 Size(const eng::Text& text, float boxWidth);
    static eng::Vec2 Estimate(const eng::Text& text, float boxWidth);
    // Per thread, like the game it serves.
    static void SetMeasure(Measure measure);
};

}  // namespace m2::ui
