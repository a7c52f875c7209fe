#pragma once
// Rgba, ThemeColor and Hsla: the colours of the element tree. A drawing colour is four f32 channels
// 0..1 with straight alpha; a theme colour is a pair, one value per appearance, and the painter shows the
// one of the current appearance. Hsla (hue in turns) is accepted at the interface, converted by CSS's hsl().
// Plain values; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace framework::ui {

struct Rgba {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    // 0xRRGGBB made opaque (colours of skins and program constants).
    static constexpr Rgba from_rgb(std::uint32_t rgb) {
        return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f,
                1.0f};
    }
    // 0xRRGGBBAA.
    static constexpr Rgba from_rgba(std::uint32_t rgba) {
        return {float((rgba >> 24) & 0xff) / 255.0f, float((rgba >> 16) & 0xff) / 255.0f,
                float((rgba >> 8) & 0xff) / 255.0f, float(rgba & 0xff) / 255.0f};
    }

    // The same colour with its alpha multiplied by factor (clamped to 0..1); red, green, blue unchanged.
    constexpr Rgba with_alpha_factor(float factor) const {
        float alpha = a * factor;
        alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha);
        return {r, g, b, alpha};
    }

    // "#rrggbbaa" in lower case, each channel rounded to 8 bits: the form tree dumps print.
    std::string hex() const;

    bool operator==(const Rgba&) const = default;
};

inline constexpr Rgba TRANSPARENT{0, 0, 0, 0};
inline constexpr Rgba BLACK{0, 0, 0, 1};
inline constexpr Rgba WHITE{1, 1, 1, 1};

// Hue, saturation, lightness and alpha; the hue in turns (1.0 is a full circle), the rest 0..1.
struct Hsla {
    float h = 0;
    float s = 0;
    float l = 0;
    float a = 1;

    bool operator==(const Hsla&) const = default;
};

// CSS hsl(): the hue wrapped into 0..1 and taken as h = 12·H; m = S·min(L, 1 − L), k(n) = (n + h) mod 12,
// channel(n) = L − m·max(−1, min(k(n) − 3, 9 − k(n), 1)); red, green, blue are channels 0, 8, 4.
// Channels and alpha are clamped to 0..1; a non-finite component gives opaque black.
Rgba hsla_to_rgba(Hsla colour);

// A colour with a light and a dark value.
struct ThemeColor {
    Rgba light;
    Rgba dark;

    static constexpr ThemeColor same(Rgba colour) { return {colour, colour}; }
    static ThemeColor from_hsla(Hsla light, Hsla dark) { return {hsla_to_rgba(light), hsla_to_rgba(dark)}; }

    // Both values with their alpha multiplied by factor.
    constexpr ThemeColor with_alpha_factor(float factor) const {
        return {light.with_alpha_factor(factor), dark.with_alpha_factor(factor)};
    }
    constexpr Rgba pick(bool dark_appearance) const { return dark_appearance ? dark : light; }

    bool operator==(const ThemeColor&) const = default;
};

// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa" (either case); nothing for any other text.
std::optional<Rgba> parse_hex_colour(std::string_view text);

}  // namespace framework::ui
