// Conversions between the theme model's HSL colours and RGB, in single precision.

#include "themes/colour.h"

#include <algorithm>
#include <cmath>

namespace tolvex::themes {

namespace {

float clamp_unit(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// The fractional part of a hue, always in 0..1 (a negative fraction gets one turn added).
float hue_fraction(float hue) {
    float fraction = hue - std::trunc(hue);
    if (fraction < 0.0f)
        fraction += 1.0f;
    return fraction;
}

}  // namespace

Hsla sanitize_colour(Hsla colour) {
    if (std::isnan(colour.h) || std::isnan(colour.s) || std::isnan(colour.l) || std::isnan(colour.a))
        return FALLBACK_COLOUR;
    // A hue that is infinite has no position on the circle; a finite one of any size keeps its
    // fractional part, which is all that the conversions read.
    const float hue = std::isinf(colour.h) ? 0.0f : colour.h;
    return Hsla{hue, clamp_unit(colour.s), clamp_unit(colour.l), clamp_unit(colour.a)};
}

Rgba to_rgba(Hsla colour) {
    const Hsla c = sanitize_colour(colour);
    const float h12 = hue_fraction(c.h) * 12.0f;
    const float m = c.s * std::min(c.l, 1.0f - c.l);
    auto channel = [&](float n) {
        float const k = std::fmod(n + h12, 12.0f);
        float const factor = std::max(-1.0f, std::min({k - 3.0f, 9.0f - k, 1.0f}));
        return clamp_unit(c.l - m * factor);
    };
    return Rgba{channel(0.0f), channel(8.0f), channel(4.0f), c.a};
}

Hsla to_hsla(Rgba colour) {
    if (std::isnan(colour.r) || std::isnan(colour.g) || std::isnan(colour.b) || std::isnan(colour.a))
        return FALLBACK_COLOUR;
    const float r = clamp_unit(colour.r);
    const float g = clamp_unit(colour.g);
    const float b = clamp_unit(colour.b);
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float d = max - min;
    const float l = (max + min) * 0.5f;

    float s = 0.0f;
    // Rounding can take the quotient a hair past 1 when the largest channel is 1 (#e9e2ff).
    if (l != 0.0f && l != 1.0f)
        s = std::min(1.0f, l < 0.5f ? d / (2.0f * l) : d / (2.0f - 2.0f * l));

    float h = 0.0f;
    if (d != 0.0f) {
        if (r == max) {
            float sector = (g - b) / d;
            if (sector < 0.0f)
                sector += 6.0f;
            h = sector / 6.0f;
        } else if (g == max) {
            h = ((b - r) / d + 2.0f) / 6.0f;
        } else {
            h = ((r - g) / d + 4.0f) / 6.0f;
        }
    }
    return Hsla{h, s, l, clamp_unit(colour.a)};
}

}  // namespace tolvex::themes
