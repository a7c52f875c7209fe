// Relative luminance, contrast ratio and the contrast adjustment of foreground colours.

#include "themes/contrast.h"

#include "themes/oklab_mix.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvex::themes {

namespace {

float linear_channel(float value) {
    return value <= 0.03928f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

// How far the colour looks from the nearest of the surfaces (infinite without surfaces).
float nearest_difference(Hsla colour, std::span<const Hsla> surfaces) {
    float nearest = std::numeric_limits<float>::infinity();
    for (const Hsla& surface : surfaces)
        nearest = std::min(nearest, oklab_difference(colour, surface));
    return nearest;
}

// Steps one way until the colour stands apart or the lightness ends at 0 or 1; the last colour either way.
Hsla step_apart(Hsla colour, std::span<const Hsla> surfaces, float distance, float step) {
    for (int i = 0; i < APART_MAX_STEPS; ++i) {
        if (nearest_difference(colour, surfaces) >= distance)
            return colour;
        const float next = std::clamp(colour.l + step, 0.0f, 1.0f);
        if (next == colour.l)
            return colour;
        colour.l = next;
    }
    return colour;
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

bool stands_apart(Hsla colour, std::span<const Hsla> surfaces, float distance) {
    return nearest_difference(colour, surfaces) >= distance;
}

Hsla stand_apart(Hsla colour, std::span<const Hsla> surfaces, float distance, bool lighter) {
    const Hsla start = sanitize_colour(colour);
    if (std::isnan(distance))
        return start;
    const float step = lighter ? APART_LIGHTNESS_STEP : -APART_LIGHTNESS_STEP;
    const Hsla first = step_apart(start, surfaces, distance, step);
    if (stands_apart(first, surfaces, distance))
        return first;
    const Hsla other = step_apart(start, surfaces, distance, -step);
    if (stands_apart(other, surfaces, distance))
        return other;
    return nearest_difference(other, surfaces) > nearest_difference(first, surfaces) ? other : first;
}

}  // namespace tolvex::themes
