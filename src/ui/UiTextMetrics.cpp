#include "ui/UiTextMetrics.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

namespace m2::ui {
namespace {
thread_local UiTextMetrics::Measure tMeasure;

// Code points of a UTF-8 text.
int Glyphs(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
}  // namespace

eng::Vec2 UiTextMetrics::Estimate(const eng::Text& text, float boxWidth) {
    const std::string plain = text.PlainText();
    // An average glyph of the interface font is a little over half its size wide.
    const float size = text.FontSize * (text.Owner() ? text.GetEngine().UiTextScale : 1);
    const float glyph = size * (text.Bold ? 0.6f : 0.55f);
    const float line = size * 1.2f;
    const float width = Glyphs(plain) * glyph;
    if (!text.Wrap || boxWidth <= 0 || width <= boxWidth) return {width, line};
    const int lines = static_cast<int>(std::ceil(width / boxWidth * 1.1f));  // words do not break evenly
    return {boxWidth, line * std::max(lines, 1)};
}

eng::Vec2 UiTextMetrics::Size(const eng::Text& text, float boxWidth) {
    if (tMeasure)
        if (const std::optional<eng::Vec2> measured = tMeasure(text, boxWidth)) return *measured;
    return Estimate(text, boxWidth);
}

void UiTextMetrics::SetMeasure(Measure measure) { tMeasure = std::move(measure); }

}  // namespace m2::ui
