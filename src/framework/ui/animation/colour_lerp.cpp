/*
 * Blends two colours by weighting each channel with its alpha, mixing, and dividing the mixed
 * alpha back out.
 */
#include "framework/ui/animation/colour_lerp.h"

#include <algorithm>
#include <cmath>

namespace framework::ui::animation {

namespace {
float clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0F, 1.0F) : 0.0F;
}
float mix(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

Rgba lerp_rgba(Rgba from, Rgba to, float t) {
    t = clamp01(t);
    const float fa = clamp01(from.a);
    const float ta = clamp01(to.a);
    const float a = mix(fa, ta, t);
    // Also avoids a division by zero below.
    if (a <= 0.0F)
        return {};
    // Transparent black to opaque white at t = 0.5: 0.5 / 0.5 = 1, white at half alpha.
    auto channel = [&](float f, float g) { return clamp01(mix(clamp01(f) * fa, clamp01(g) * ta, t) / a); };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), a};
}

}  // namespace framework::ui::animation
