/*
 * Maps eight bytes to a palette with no state or randomness of its own, so equal bytes give equal
 * palettes. Each byte steers one trait, and the hue of byte 0 is the one the other hues are offset
 * from.
 */
#include "themes/surprise_palette.h"

#include "themes/hex_colour.h"

#include <algorithm>
#include <cmath>

namespace tolvex::themes {

namespace {

// std::fmod keeps the sign, so -0.09 stays negative until a whole turn is added, giving 0.91.
float wrapped(float hue) {
    float turn = std::fmod(hue, 1.0f);
    if (turn < 0.0f)
        turn += 1.0f;
    return std::clamp(turn, 0.0f, 1.0f);
}

}  // namespace

Palette surprise_palette(const std::array<std::uint8_t, 8>& b) {
    const float h = static_cast<float>(b[0]) / 255.0f;
    // Byte 255 gives h = 1, a full turn, which becomes hue 0 like byte 0.
    const float base = h - std::floor(h);
    const bool first_set = b[1] >= 128;
    const float start_offset = first_set ? 0.12f : -0.09f;
    const float end_offset = first_set ? 0.26f : 0.09f;
    const float s = std::min(0.62f + 0.3f * static_cast<float>(b[2]) / 255.0f, 1.0f);
    const float l = std::min(0.5f + 0.1f * static_cast<float>(b[3]) / 255.0f, 1.0f);
    const auto colour = [s, l](float hue) { return hex_colour_text(Hsla{hue, s, l, 1.0f}); };

    Palette palette;
    palette.accent = colour(base);
    palette.gradient = {colour(wrapped(h + start_offset)), colour(base), colour(wrapped(h + end_offset))};
    // Bytes 0 to 203 keep the base hue; 204 / 255 is 0.8, no longer below the limit, and takes the
    // opposite one.
    palette.surface = static_cast<float>(b[4]) / 255.0f < 0.8f ? colour(base) : colour(wrapped(h + 0.5f));
    palette.tint = 0.15f + 0.45f * static_cast<float>(b[5]) / 255.0f;
    palette.corners = static_cast<Corners>(b[6] % 3);
    palette.glow = b[7] % 2 == 0;
    palette.backdrop.reset();
    return palette;
}

}  // namespace tolvex::themes
