#pragma once
// Contrast between two colours (WCAG 2.0 relative luminance and contrast ratio), the lightness
// adjustment that makes a foreground readable on its background, and the one that sets a control's
// track, groove or chosen part clearly apart from the surfaces it lies on (how far apart colours look in
// Oklab: a fill that ends too close to its track cannot be seen where its value stands).
// Any thread; pure functions.

#include "themes/colour.h"

#include <span>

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

// How far apart in Oklab (oklab_difference) a slider's fill end and its track, a groove and the surface
// it lies on, or a chosen segment and its bar must look to be told apart at a glance.
inline constexpr float CLEARLY_APART = 0.1f;
inline constexpr float APART_LIGHTNESS_STEP = 0.01f;
inline constexpr int APART_MAX_STEPS = 100;

// Whether the colour looks at least `distance` apart from every one of `surfaces`.
[[nodiscard]] bool stands_apart(Hsla colour, std::span<const Hsla> surfaces, float distance);

// Moves the colour's lightness in steps of 0.01 (lighter first when `lighter` holds, darker otherwise)
// until it looks at least `distance` apart from every one of `surfaces`, testing before each step and
// taking at most 100 steps. When that way ends at white or black short of the distance, the other way is
// taken from the colour as it was; when neither reaches it, the colour of the two ends that lies further
// from its nearest surface comes back. Hue, saturation and alpha never change.
[[nodiscard]] Hsla stand_apart(Hsla colour, std::span<const Hsla> surfaces, float distance, bool lighter);

}  // namespace tolvex::themes
