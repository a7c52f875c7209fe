#pragma once
// "Surprise me": a whole palette from eight random bytes: a base hue with two neighbouring hues for the
// gradient, one saturation (0.62 to 0.92) and lightness (0.5 to 0.6) for every colour, a surface on the
// base or the complementary hue, a tint, corners and glow; never a background image.
// Any thread; pure (the bytes come from the caller, so tests can choose them).

#include "themes/palette.h"

#include <array>
#include <cstdint>

namespace tolvex::themes {

[[nodiscard]] Palette surprise_palette(const std::array<std::uint8_t, 8>& bytes);

}  // namespace tolvex::themes
