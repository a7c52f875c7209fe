// Colour mixing in Oklab with premultiplied alpha.

#include "themes/oklab_mix.h"

#include <algorithm>
#include <cmath>

namespace tolvex::themes {

namespace {

// Lightness l, and the two signed colour axes a and b, which are both near 0 for a grey.
struct Oklab {
    float l = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
};

// The sRGB decoding curve: a straight line near black, a power curve above it. Mixing needs linear
// light because the Oklab matrices are defined on it.
float srgb_to_linear(float value) {
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

// The inverse of srgb_to_linear; its threshold is the other one carried over, 0.04045 / 12.92 =
// 0.0031308.
float linear_to_srgb(float value) {
    return value <= 0.0031308f ? 12.92f * value : 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
}

// Björn Ottosson's matrices from linear sRGB to Oklab and back.
Oklab to_oklab(Hsla colour) {
    const Rgba rgb = to_rgba(colour);
    const float r = srgb_to_linear(rgb.r);
    const float g = srgb_to_linear(rgb.g);
    const float b = srgb_to_linear(rgb.b);
    // Each row of weights sums to 1, so white gives 1 for all three roots and a lightness of about
    // 1.
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return Oklab{0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
                 1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
                 0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

Rgba from_oklab(Oklab lab, float alpha) {
    const float l_ = lab.l + 0.3963377774f * lab.a + 0.2158037573f * lab.b;
    const float m_ = lab.l - 0.1055613458f * lab.a - 0.0638541728f * lab.b;
    const float s_ = lab.l - 0.0894841775f * lab.a - 1.2914855480f * lab.b;
    const float l = l_ * l_ * l_;
    const float m = m_ * m_ * m_;
    const float s = s_ * s_ * s_;
    // A mix of two displayable colours can fall slightly outside sRGB, so each channel is clamped
    // while still linear, before encoding.
    auto encode = [](float linear) { return linear_to_srgb(std::clamp(linear, 0.0f, 1.0f)); };
    return Rgba{encode(4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s),
                encode(-1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s),
                encode(-0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s), alpha};
}

}  // namespace

Hsla mix_oklab(Hsla a, Hsla b, float t) {
    const Hsla first = sanitize_colour(a);
    const Hsla second = sanitize_colour(b);
    // NaN is caught separately because std::clamp would pass it through.
    const float share = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    const float wa = first.a * share;
    const float wb = second.a * (1.0f - share);
    const float alpha = wa + wb;
    // Leaves before the division by alpha below, for example when both colours are fully
    // transparent.
    if (alpha == 0.0f)
        return HSLA_TRANSPARENT;

    const Oklab la = to_oklab(first);
    const Oklab lb = to_oklab(second);
    // Weighting by alpha keeps a faint colour from tinting the result too strongly: an opaque a
    // and a half-transparent b at t = 0.5 weigh 0.5 and 0.25, so a supplies two thirds of the
    // colour and alpha is 0.75.
    const Oklab mixed{(wa * la.l + wb * lb.l) / alpha, (wa * la.a + wb * lb.a) / alpha,
                      (wa * la.b + wb * lb.b) / alpha};
    Hsla result = to_hsla(from_oklab(mixed, 1.0f));
    result.a = alpha;
    return result;
}

// Plain Euclidean distance, so the order of the arguments does not matter; alpha drops out because
// to_oklab never reads it.
float oklab_difference(Hsla a, Hsla b) {
    const Oklab la = to_oklab(sanitize_colour(a));
    const Oklab lb = to_oklab(sanitize_colour(b));
    return std::hypot(la.l - lb.l, la.a - lb.a, la.b - lb.b);
}

}  // namespace tolvex::themes
