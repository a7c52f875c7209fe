#pragma once
// The caps of the canvas: drawing functions may be fed from outside data (station lists, map outlines,
// titles, artwork addresses), so every count and size a drawing can grow by is bounded here. Each cap
// sits well above what the program's own pictures need (a world map with every station is a few
// hundred thousand path elements; an effect frame is a few thousand commands).
// Constants; any thread.

#include <cstddef>

namespace framework::ui::canvas {

// Commands in one drawing; later ones are dropped and counted.
inline constexpr std::size_t MAX_COMMANDS = 250'000;
// Elements of one reusable path.
inline constexpr std::size_t MAX_PATH_ELEMENTS = 500'000;
// Colour stops of one gradient.
inline constexpr std::size_t MAX_GRADIENT_STOPS = 256;
// Bytes of one text command; longer texts are cut at a character boundary.
inline constexpr std::size_t MAX_TEXT_BYTES = 4096;
// Bytes of a CSS font string.
inline constexpr std::size_t MAX_FONT_TEXT_BYTES = 256;
// Font sizes in px are clamped to 1..this.
inline constexpr float MAX_FONT_SIZE_PX = 512.0F;
// Shadow blur, in canvas units, is clamped to this.
inline constexpr float MAX_SHADOW_BLUR = 256.0F;
// Nested saves kept; saves beyond it are counted so their restores still pair up.
inline constexpr std::size_t MAX_SAVE_DEPTH = 512;
// Bytes of an image address.
inline constexpr std::size_t MAX_IMAGE_ADDRESS_BYTES = 8192;
// Sides and pixel count of an image a canvas keeps; a larger one is refused.
inline constexpr int MAX_IMAGE_SIDE = 16384;
inline constexpr long long MAX_IMAGE_PIXELS = 64LL * 1024 * 1024;
// Distinct image addresses one canvas keeps; the oldest arrived ones are forgotten past this.
inline constexpr std::size_t MAX_CACHED_IMAGES = 64;
// Coordinates are clamped to ±this before they reach the rasteriser, whose fixed-point arithmetic
// misbehaves with huge numbers.
inline constexpr float MAX_COORDINATE = 1.0e7F;

}  // namespace framework::ui::canvas
