#pragma once
// Blending premultiplied pixels by hand, with Qt's rounding, straight into the image a painter paints:
// the canvas's solid fills and shadow layers are blended here rather than handed to Qt as an image or
// a path, which for the visualiser's thin waves and wide shadows costs more in Qt's set-up and its
// passes over transparent pixels than in the blend itself. Only a plain painter qualifies (see
// plain_image_target); the rest is left to Qt.
// Any thread (plain functions).

#include <QPainter>

#include <algorithm>
#include <cstdint>

class QImage;

namespace framework::ui::canvas {

// The painter's own image when pixels may be blended into it by hand: a painter without a clip, on a
// detached premultiplied ARGB or Alpha8 image (a shared one would be copied by bits(), leaving the
// painter on the old pixels), composing source-over or plus; else null.
QImage* plain_image_target(QPainter& painter);

// The painter's opacity as a byte, as the blends take it.
std::uint32_t opacity_byte(const QPainter& painter);

// x × a / 255 per channel, rounded as Qt rounds. Always inlined: called per pixel, a call costs more
// than the arithmetic.
[[gnu::always_inline]] inline std::uint32_t byte_mul(std::uint32_t pixel, std::uint32_t a) {
    std::uint32_t t = (pixel & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    pixel = ((pixel >> 8) & 0xff00ff) * a;
    pixel = pixel + ((pixel >> 8) & 0xff00ff) + 0x800080;
    pixel &= 0xff00ff00;
    return pixel | t;
}

// (x × a + y × b) / 255 per channel, rounded as Qt rounds (a + b = 255).
inline std::uint32_t interpolate(std::uint32_t x, std::uint32_t a, std::uint32_t y, std::uint32_t b) {
    std::uint32_t t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// Per channel d + s, at most 255.
inline std::uint32_t add_saturated(std::uint32_t d, std::uint32_t s) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum = ((d >> shift) & 0xff) + ((s >> shift) & 0xff);
        out |= std::min<std::uint32_t>(sum, 255) << shift;
    }
    return out;
}

// s over d, or s plus d.
inline std::uint32_t blend_pixel(std::uint32_t d, std::uint32_t s, bool plus) {
    return plus ? add_saturated(d, s) : s + byte_mul(d, 255 - (s >> 24));
}

// Blends colour (premultiplied) times a coverage over a premultiplied ARGB row, source-over: a shadow's
// stretched mask, where pixel x's coverage is (upper[x] × upper_weight + lower[x] × lower_weight +
// half) >> shift, a byte. Equal to blend_pixel with byte_mul(colour, coverage), and vectorised.
void blend_coverage_over(std::uint32_t* out, const std::uint32_t* upper, const std::uint32_t* lower, int length,
                         std::uint32_t upper_weight, std::uint32_t lower_weight, std::uint32_t half, int shift,
                         std::uint32_t colour);

// Blends colour (premultiplied) times a separable mask's coverage over a premultiplied ARGB row,
// source-over: pixel x's coverage is across[x] × down - corners[x] × corners_down (corners may be null),
// from 0 to 1, rounded to a byte. As blend_coverage_over otherwise, and vectorised.
void blend_separable_over(std::uint32_t* out, const float* across, const float* corners, int length, float down,
                          float corners_down, std::uint32_t colour);

// Blends a row of premultiplied colours (a gradient's span) onto a premultiplied ARGB row at one
// coverage, as Qt blends a span: source-over scales each colour by the coverage, plus interpolates the
// sum with the row by it. Vectorised.
void blend_colours_over(std::uint32_t* out, const std::uint32_t* in, int length, std::uint32_t coverage);
// One alpha (a byte, already scaled by its coverage) over a row of an Alpha8 image, source-over or
// plus: a shadow's mask as a shape is drawn into it. Vectorised.
void blend_alpha_row(std::uint8_t* out, int length, std::uint32_t source);
void add_alpha_row(std::uint8_t* out, int length, std::uint32_t source);

// One premultiplied colour (already scaled by its coverage) over a row, source-over. Vectorised.
void blend_colour_over(std::uint32_t* out, int length, std::uint32_t source);
void blend_colours_plus(std::uint32_t* out, const std::uint32_t* in, int length, std::uint32_t coverage);

// Blends a row of premultiplied pixels onto a premultiplied ARGB row, scaled by opacity (a byte).
void blend_row(std::uint32_t* out, const std::uint32_t* in, int length, std::uint32_t opacity, bool plus);

}  // namespace framework::ui::canvas
