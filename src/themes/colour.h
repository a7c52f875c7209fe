#pragma once
// Hsla, Rgba and ColourPair: the theme model's colour (hue in turns), the drawing colour, and a
// colour's light and dark values. All arithmetic is single precision, so results match everywhere.
// Any thread; plain values.

namespace tolvex::themes {

// One colour: hue as a fraction of a full turn, saturation, lightness and alpha, each 0 to 1.
struct Hsla {
    float h = 0.0f;
    float s = 0.0f;
    float l = 0.0f;
    float a = 1.0f;

    friend bool operator==(const Hsla&, const Hsla&) = default;
};

// Red, green, blue and alpha, each 0 to 1.
struct Rgba {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// The value of one theme variable in the light and in the dark appearance.
struct ColourPair {
    Hsla light;
    Hsla dark;

    friend bool operator==(const ColourPair&, const ColourPair&) = default;
};

inline constexpr Hsla HSLA_WHITE{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Hsla HSLA_BLACK{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Hsla HSLA_TRANSPARENT{0.0f, 0.0f, 0.0f, 0.0f};

// #7c3aed, the violet that stands for every colour that cannot be read (a colour text that is not a
// hexadecimal colour, or a colour with a component that is not a number). Exactly what reading
// "#7c3aed" gives.
inline constexpr Hsla FALLBACK_COLOUR{0.728119195f, 0.832558155f, 0.578431368f, 1.0f};

// The colour as every operation of the theme model sees it: a component that is not a number makes
// the whole colour the fallback, an infinite hue counts as 0, and saturation, lightness and alpha are
// clamped to 0..1. A colour already in range comes back unchanged, so the operations below behave as
// written for every valid colour and can never produce a non-finite number from an invalid one.
[[nodiscard]] Hsla sanitize_colour(Hsla colour);

// HSL to RGB: h' = the fractional part of the hue times 12, k(n) = (n + h') mod 12,
// m = s * min(l, 1 - l), channel(n) = l - m * max(-1, min(k(n) - 3, 9 - k(n), 1)); red is
// channel 0, green channel 8, blue channel 4, each clamped to 0..1. Alpha is clamped to 0..1.
[[nodiscard]] Rgba to_rgba(Hsla colour);

// RGB to HSL: l = (max + min) / 2; s = 0 when l is exactly 0 or 1, else d / 2l below one half and
// d / (2 - 2l) above; the hue comes from the largest channel, red winning a tie over green and blue,
// green over blue. Channels and alpha are clamped to 0..1 first (and a component that is not a number
// gives the fallback colour), so a wild input cannot divide its way to infinity; a colour in range
// keeps its alpha unchanged.
[[nodiscard]] Hsla to_hsla(Rgba colour);

}  // namespace tolvex::themes
