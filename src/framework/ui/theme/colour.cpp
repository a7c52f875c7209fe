/*
 * Converts colours between float channels, HSL and hexadecimal text. Printing and HSL conversion
 * clamp what is out of range, while parsing rejects malformed text.
 */
#include "framework/ui/theme/colour.h"

#include "framework/core/hex_digit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace framework::ui {

namespace {

float clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Rounds to nearest: 0.5 becomes 127.5, then 128, printed as 80.
int to_byte(float channel) {
    return static_cast<int>(std::lround(clamp01(channel) * 255.0f));
}

}  // namespace

std::string Rgba::hex() const {
    // Room for '#', eight digits and the terminator; the clamp in to_byte keeps each channel to
    // two digits.
    char text[10];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", to_byte(r), to_byte(g), to_byte(b), to_byte(a));
    return text;
}

Rgba hsla_to_rgba(Hsla colour) {
    if (!std::isfinite(colour.h) || !std::isfinite(colour.s) || !std::isfinite(colour.l) || !std::isfinite(colour.a))
        return BLACK;
    // For example, -0.25 - (-1) gives 0.75.
    float turn = colour.h - std::floor(colour.h);  // a negative hue wraps into 0..1
    const float h = turn * 12.0f;
    const float s = clamp01(colour.s);
    const float l = clamp01(colour.l);
    const float m = s * std::min(l, 1.0f - l);
    // With h 1/3, s 1 and l 0.5, m is 0.5. Green has k = 0 and gives 0.5 + 0.5 = 1; red (k = 4)
    // and blue (k = 8) give 0.
    auto channel = [&](float n) {
        const float k = std::fmod(n + h, 12.0f);
        return clamp01(l - m * std::max(-1.0f, std::min({k - 3.0f, 9.0f - k, 1.0f})));
    };
    return {channel(0), channel(8), channel(4), clamp01(colour.a)};
}

std::optional<Rgba> parse_hex_colour(std::string_view text) {
    if (text.size() < 2 || text.front() != '#')
        return std::nullopt;
    text.remove_prefix(1);
    int digits[8];
    // Stopping at eight keeps longer text from overrunning digits; its size then selects the
    // default case.
    for (std::size_t i = 0; i < text.size() && i < 8; ++i) {
        const auto digit = core::hex_digit_value(text[i]);
        if (!digit)
            return std::nullopt;
        digits[i] = *digit;
    }
    auto pair = [&](int i) { return float(digits[i] * 16 + digits[i + 1]) / 255.0f; };
    // Times 17 doubles the digit: 8 becomes 0x88, f becomes 255.
    auto single = [&](int i) { return float(digits[i] * 17) / 255.0f; };
    switch (text.size()) {
        case 3:
            return Rgba{single(0), single(1), single(2), 1.0f};
        case 4:
            return Rgba{single(0), single(1), single(2), single(3)};
        case 6:
            return Rgba{pair(0), pair(2), pair(4), 1.0f};
        case 8:
            return Rgba{pair(0), pair(2), pair(4), pair(6)};
        default:
            return std::nullopt;
    }
}

}  // namespace framework::ui
