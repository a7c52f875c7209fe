#pragma once
// Colour: an 8-bit RGBA colour with straight (not premultiplied) alpha, as canvas styles take them.
// Plain value; any thread.

#include <cstdint>
#include <string>

namespace framework::ui::canvas {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    // From 0xRRGGBBAA.
    static constexpr Colour from_rgba(std::uint32_t rgba) {
        return {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
                static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)};
    }
    // "#rrggbbaa", lower case.
    std::string hex() const;

    bool operator==(const Colour&) const = default;
};

inline constexpr Colour TRANSPARENT_BLACK{0, 0, 0, 0};

}  // namespace framework::ui::canvas
