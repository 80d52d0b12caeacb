#pragma once
#include "engine/Math.h"

// The look shared by every screen: colours and text sizes on the 1080 x 1920 canvas.
namespace m2::ui::style {

inline constexpr eng::Color Ink{0.36f, 0.22f, 0.11f, 1};         // text on light panels
inline constexpr eng::Color Light{1, 1, 1, 1};                   // text on buttons and dark panels
inline constexpr eng::Color Outline{0.18f, 0.1f, 0.05f, 0.9f};   // around light text
inline constexpr eng::Color Gold{1, 0.84f, 0.25f, 1};
inline constexpr eng::Color Dim{0, 0, 0, 0.62f};                 // behind modal pop-ups
inline constexpr eng::Color Curtain{0.05f, 0.06f, 0.12f, 1};

inline constexpr float Title = 72;
inline constexpr float Heading = 56;
inline constexpr float Body = 44;
inline constexpr float Small = 34;
inline constexpr float ButtonText = 50;

}  // namespace m2::ui::style
