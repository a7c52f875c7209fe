// Relative luminance, contrast ratio and the contrast adjustment of foreground colours.

#include "themes/contrast.h"

#include <algorithm>
#include <cmath>

namespace tolvex::themes {

namespace {

float linear_channel(float value) {
    return value <= 0.03928f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float relative_luminance(Hsla colour) {
    const Rgba rgb = to_rgba(colour);
    return 0.2126f * linear_channel(rgb.r) + 0.7152f * linear_channel(rgb.g) + 0.0722f * linear_channel(rgb.b);
}

float contrast_ratio(Hsla a, Hsla b) {
    const float ya = relative_luminance(a);
    const float yb = relative_luminance(b);
    return (std::max(ya, yb) + 0.05f) / (std::min(ya, yb) + 0.05f);
}

Hsla ensure_contrast(Hsla foreground, Hsla background, float target) {
    Hsla colour = sanitize_colour(foreground);
    const Hsla back = sanitize_colour(background);
    if (std::isnan(target))
        return colour;

    // 1. How well white and black read on this background.
    const float with_white = contrast_ratio(back, HSLA_WHITE);
    const float with_black = contrast_ratio(back, HSLA_BLACK);
    // 2. A target out of reach for both is lowered to just under the better of the two.
    const float reachable = std::min(target, std::max(with_white, with_black) - 0.05f);
    // 3. Lighten towards white when white reads better; a tie darkens.
    const float step = with_white > with_black ? CONTRAST_LIGHTNESS_STEP : -CONTRAST_LIGHTNESS_STEP;
    // 4. Test before each step; the colour after the last step is returned untested.
    for (int i = 0; i < CONTRAST_MAX_STEPS; ++i) {
        if (contrast_ratio(colour, back) >= reachable)
            return colour;
        colour.l = std::clamp(colour.l + step, 0.0f, 1.0f);
    }
    return colour;
}

}  // namespace tolvex::themes
