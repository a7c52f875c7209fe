#pragma once
// Contrast between two colours (WCAG 2.0 relative luminance and contrast ratio), and the lightness
// adjustment that makes a foreground readable on its background.
// Any thread; pure functions.

#include "themes/colour.h"

namespace tolvex::themes {

// The most steps ensure_contrast takes; at 0.02 lightness each, enough to cross the whole range.
inline constexpr int CONTRAST_MAX_STEPS = 60;
inline constexpr float CONTRAST_LIGHTNESS_STEP = 0.02f;

// WCAG 2.0 relative luminance of the colour's RGB (to_rgba); alpha is ignored.
[[nodiscard]] float relative_luminance(Hsla colour);

// (lighter luminance + 0.05) / (darker luminance + 0.05): 1 to 21, symmetric.
[[nodiscard]] float contrast_ratio(Hsla a, Hsla b);

// Moves the foreground's lightness in steps of 0.02 (up on a background that contrasts more with
// white than with black, down otherwise, a tie darkening) until its contrast with the background
// reaches the target, testing before each step and taking at most 60 steps. A target that neither white
// nor black reaches on this background is lowered to the better of their two ratios minus 0.05. Hue,
// saturation and alpha never change. A target that is not a number asks for nothing: the foreground
// comes back as it is.
[[nodiscard]] Hsla ensure_contrast(Hsla foreground, Hsla background, float target);

}  // namespace tolvex::themes
