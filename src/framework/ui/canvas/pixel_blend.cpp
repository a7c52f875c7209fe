/*
 * Blends colours, coverages and alphas into rows of pixels in place. plain_image_target tells
 * whether a painter's image may be written directly, and opacity_byte gives the painter's opacity
 * in the 0 to 255 scale that the blends use. The row functions then work on raw pointers without
 * checking bounds, so each row must hold at least length pixels. Colours must be premultiplied: a
 * channel never exceeds its alpha, which lets source-over add whole 32-bit pixels without a carry
 * between channels.
 */
#include "framework/ui/canvas/pixel_blend.h"

#include <QImage>
#include <QPaintDevice>

#include <cmath>

namespace framework::ui::canvas {

QImage* plain_image_target(QPainter& painter) {
    if (painter.hasClipping())
        return nullptr;
    const QPainter::CompositionMode mode = painter.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Plus)
        return nullptr;
    QPaintDevice* device = painter.device();
    // The device type is what makes the downcast below valid, so it must be tested first.
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if ((format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_Alpha8) || !image->isDetached())
        return nullptr;
    return image;
}

std::uint32_t opacity_byte(const QPainter& painter) {
    // Rounded to the nearest byte: 0.5 gives 127.5 and so 128.
    return static_cast<std::uint32_t>(std::lround(255.0 * std::clamp(painter.opacity(), 0.0, 1.0)));
}

// Branch-free so that it vectorises (this file is built with -O3); the AVX2 copy is chosen at load
// time where the processor has it. A coverage of 0 leaves the pixel exactly as it was.
__attribute__((target_clones("avx2", "default"))) void blend_coverage_over(
    std::uint32_t* out, const std::uint32_t* upper, const std::uint32_t* lower, int length, std::uint32_t upper_weight,
    std::uint32_t lower_weight, std::uint32_t half, int shift, std::uint32_t colour) {
    for (int x = 0; x < length; ++x) {
        // A weighted mean of two mask rows, with half rounding the shift. Weights 192 and 64 with
        // half 128 and shift 8 turn 100 and 200 into 32128 >> 8 = 125. The weights should add up
        // to 1 << shift, which keeps the result within a byte, as byte_mul needs.
        const std::uint32_t coverage = (upper[x] * upper_weight + lower[x] * lower_weight + half) >> shift;
        const std::uint32_t source = byte_mul(colour, coverage);
        // The source's channels are at most its alpha and the kept part at most 255 minus that
        // alpha, so no channel passes 255.
        out[x] = source + byte_mul(out[x], 255 - (source >> 24));
    }
}

__attribute__((target_clones("avx2", "default"))) void blend_separable_over(std::uint32_t* out, const float* across,
                                                                            const float* corners, int length,
                                                                            float down, float corners_down,
                                                                            std::uint32_t colour) {
    const float scale = 255.0F * down;
    const float corner_scale = 255.0F * corners_down;
    // Decided once outside the loops, so neither loop carries a branch on corners.
    if (!corners) {
        for (int x = 0; x < length; ++x) {
            // Adding 0.5 before the cut to an integer rounds to nearest: across 0.5 and down 0.5
            // give 63.75 and so 64.
            const auto coverage =
                static_cast<std::uint32_t>(std::clamp(static_cast<std::int32_t>(across[x] * scale + 0.5F), 0, 255));
            const std::uint32_t source = byte_mul(colour, coverage);
            out[x] = source + byte_mul(out[x], 255 - (source >> 24));
        }
        return;
    }
    for (int x = 0; x < length; ++x) {
        const float value = across[x] * scale - corners[x] * corner_scale;
        // Rounding errors can push the difference slightly outside its range. The cast goes
        // through a signed integer so that a negative value clamps to 0 instead of wrapping to a
        // huge coverage.
        const auto coverage = static_cast<std::uint32_t>(std::clamp(static_cast<std::int32_t>(value + 0.5F), 0, 255));
        const std::uint32_t source = byte_mul(colour, coverage);
        out[x] = source + byte_mul(out[x], 255 - (source >> 24));
    }
}

// byte_mul by 255 leaves a pixel as it is and by 0 clears it, so the full coverage of Qt's own branch
// needs none here.
__attribute__((target_clones("avx2", "default"))) void blend_colours_over(std::uint32_t* out, const std::uint32_t* in,
                                                                          int length, std::uint32_t coverage) {
    for (int x = 0; x < length; ++x) {
        const std::uint32_t source = byte_mul(in[x], coverage);
        out[x] = source + byte_mul(out[x], 255 - (source >> 24));
    }
}

__attribute__((target_clones("avx2", "default"))) void blend_alpha_row(std::uint8_t* out, int length,
                                                                       std::uint32_t source) {
    // Adding 127 before dividing by 255 rounds to nearest. Source 128 over 100 keeps (100 * 127 +
    // 127) / 255 = 50 and gives 178; a full 255 stays 255, so the byte cannot overflow.
    const std::uint32_t keep = 255 - source;
    for (int x = 0; x < length; ++x)
        out[x] = static_cast<std::uint8_t>(source + (out[x] * keep + 127) / 255);
}

__attribute__((target_clones("avx2", "default"))) void add_alpha_row(std::uint8_t* out, int length,
                                                                     std::uint32_t source) {
    // The limit applies before narrowing: 200 + 100 becomes 255, where the cast alone would leave
    // 44.
    for (int x = 0; x < length; ++x)
        out[x] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, out[x] + source));
}

__attribute__((target_clones("avx2", "default"))) void blend_colour_over(std::uint32_t* out, int length,
                                                                         std::uint32_t source) {
    // One colour serves the whole row, so the kept share is worked out once. An opaque source
    // makes it 0 and replaces the pixels.
    const std::uint32_t keep = 255 - (source >> 24);
    for (int x = 0; x < length; ++x)
        out[x] = source + byte_mul(out[x], keep);
}

__attribute__((target_clones("avx2", "default"))) void blend_colours_plus(std::uint32_t* out, const std::uint32_t* in,
                                                                          int length, std::uint32_t coverage) {
    // The bytes added with saturation, as one loop of bytes so that it vectorises; then, under partial
    // coverage, the sum and the old row interpolated.
    auto* bytes = reinterpret_cast<std::uint8_t*>(out);
    const auto* added = reinterpret_cast<const std::uint8_t*>(in);
    if (coverage == 255) {
        // Every channel is treated alike, so the order of bytes within a pixel does not matter.
        for (int i = 0; i < 4 * length; ++i)
            bytes[i] = static_cast<std::uint8_t>(std::min(255, bytes[i] + added[i]));
        return;
    }
    for (int x = 0; x < length; ++x) {
        std::uint32_t sum = 0;
        for (int shift = 0; shift < 32; shift += 8)
            sum |= std::min<std::uint32_t>(255, ((out[x] >> shift) & 0xff) + ((in[x] >> shift) & 0xff)) << shift;
        // Saturation comes before the interpolation. A channel of 200 plus 100 at coverage 128 is
        // first cut to 255, then (255 * 128 + 200 * 127) / 255 gives 228; the uncut 300 would have
        // given 250.
        out[x] = interpolate(sum, coverage, out[x], 255 - coverage);
    }
}

void blend_row(std::uint32_t* out, const std::uint32_t* in, int length, std::uint32_t opacity, bool plus) {
    for (int i = 0; i < length; ++i) {
        std::uint32_t s = in[i];
        // A fully transparent black pixel changes nothing in either mode, so empty stretches of a
        // layer cost only this test.
        if (s == 0)
            continue;
        // Scaling takes alpha and colour down together, so the pixel stays premultiplied and
        // blend_pixel sees the reduced alpha.
        if (opacity != 255)
            s = byte_mul(s, opacity);
        out[i] = blend_pixel(out[i], s, plus);
    }
}

}  // namespace framework::ui::canvas
