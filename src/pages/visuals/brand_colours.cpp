#include "pages/visuals/brand_colours.h"

#include "framework/ui/theme/theme_state.h"
#include "kit/controls/theme_colors.h"

#include <algorithm>
#include <cmath>

namespace tolvex::pages::visuals {

namespace canvas = framework::ui::canvas;

namespace {

float wrap(float value, float period) {
    float r = std::fmod(value, period);
    if (r < 0)
        r += period;
    return r;
}

std::uint8_t channel_byte(float value) {
    const float scaled = std::round(std::clamp(value, 0.0f, 1.0f) * 255.0f);
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

}  // namespace

Hsla rgba_to_hsla(framework::ui::Rgba colour) {
    const float r = colour.r, g = colour.g, b = colour.b;
    const float high = std::max({r, g, b});
    const float low = std::min({r, g, b});
    const float l = 0.5f * (high + low);
    const float d = high - low;
    if (d <= 0.0f)
        return {0.0f, 0.0f, l, colour.a};
    const float s = d / (1.0f - std::fabs(2.0f * l - 1.0f));
    float h = 0.0f;
    if (high == r)
        h = wrap((g - b) / d, 6.0f);
    else if (high == g)
        h = (b - r) / d + 2.0f;
    else
        h = (r - g) / d + 4.0f;
    return {h / 6.0f, std::clamp(s, 0.0f, 1.0f), l, colour.a};
}

BrandStops read_brand_stops() {
    const bool dark = framework::ui::is_dark();
    return {{rgba_to_hsla(kit::theme_brand_from_color().pick(dark)),
             rgba_to_hsla(kit::theme_brand_via_color().pick(dark)),
             rgba_to_hsla(kit::theme_brand_to_color().pick(dark))}};
}

Hsla brand_gradient_colour(const BrandStops& brand, float t, float saturation, float lightness, float alpha) {
    const float u = wrap(t, 2.0f);
    const float p = u > 1.0f ? 2.0f - u : u;
    const bool first_half = p < 0.5f;
    const Hsla& start = first_half ? brand.stops[0] : brand.stops[1];
    const Hsla& end = first_half ? brand.stops[1] : brand.stops[2];
    const float f = std::clamp(first_half ? 2.0f * p : 2.0f * (p - 0.5f), 0.0f, 1.0f);
    const float from = start.h * 360.0f;
    const float to = end.h * 360.0f;
    const float d = wrap(from - to + 180.0f, 360.0f) - 180.0f;
    const float hue = wrap(to + d * (1.0f - f), 360.0f);
    const float s = (1.0f - f) * start.s + f * end.s;
    return {std::clamp(hue / 360.0f, 0.0f, 1.0f), std::clamp(saturation * std::min(s / 0.85f, 1.0f), 0.0f, 1.0f),
            std::min(lightness, 1.0f), std::clamp(alpha, 0.0f, 1.0f)};
}

Hsla brand_gradient_colour(float t, float saturation, float lightness, float alpha) {
    return brand_gradient_colour(read_brand_stops(), t, saturation, lightness, alpha);
}

canvas::Colour hsla_to_rgba(Hsla colour) {
    const float h = wrap(colour.h, 1.0f);
    const float a = colour.s * std::min(colour.l, 1.0f - colour.l);
    const auto channel = [&](float n) {
        const float k = wrap(n + h * 360.0f / 30.0f, 12.0f);
        return colour.l - a * std::max(-1.0f, std::min({k - 3.0f, 9.0f - k, 1.0f}));
    };
    return {channel_byte(channel(0)), channel_byte(channel(8)), channel_byte(channel(4)), channel_byte(colour.a)};
}

canvas::Gradient add_gradient_stop(canvas::Gradient gradient, float offset, Hsla colour) {
    // The canvas gradient already keeps equal offsets in the order they came.
    gradient.add_stop(std::min(1.0f, offset), visuals::hsla_to_rgba(colour));
    return gradient;
}

}  // namespace tolvex::pages::visuals
