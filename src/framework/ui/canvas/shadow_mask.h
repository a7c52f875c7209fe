#pragma once
// A shadow's coverage at a reduced resolution (2^shift device pixels a side per mask pixel), kept with
// eight bits below the point, and the two steps around its blur. Coverage in device pixels is spread
// into it with tent weights, which keep both a shape's weight and its centre however thin it is; it
// is composited back stretched with the matching bilinear weights in exact integer steps, made and
// drawn in bands of rows cut to where the mask has coverage, so a thin slanted shape's shadow does not
// cost its whole bounding box.
// Engine thread (painting); the scratch buffers are per thread.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

class QPainter;

namespace framework::ui::canvas {

struct ShadowMask {
    int width = 0;
    int height = 0;
    int shift = 0;
    std::vector<std::uint16_t> values;  // row-major; full coverage is 255 × 256

    // A cleared mask that covers `device` pixels at 2^shift pixels a side.
    static ShadowMask covering(QSize device, int shift);
};

// A mask that is the product of a line across and a line down, less a second such product, at a
// reduced resolution as ShadowMask: value (i, j) = across[i] × down[j] - corners_across[i] ×
// corners_down[j], full coverage 1 (a box's shadow, see shadow_shapes.h). The corner lines may be empty.
struct SeparableMask {
    int shift = 0;
    std::vector<double> across;
    std::vector<double> down;
    std::vector<double> corners_across;
    std::vector<double> corners_down;

    // The mask it stands for.
    ShadowMask expanded() const;
};

// Adds coverage (Format_Alpha8) drawn at 2^coverage_shift device pixels a side per pixel (at most the
// mask's own reduction), whose top-left pixel lies `at` such pixels from the mask's top-left corner.
void add_coverage(ShadowMask& mask, const QImage& coverage, QPoint at, int coverage_shift = 0);

// One mask row (`mask_width` values, 2^shift device pixels each) stretched along x with bilinear
// weights into out[first] ... out[last], device columns from the mask's left edge, in units of
// 1 / 2^(shift + 1): column x's centre lies between two mask pixels' centres, and past the ends the end
// pixel takes all.
void stretch_mask_row(const std::uint16_t* in, int mask_width, int shift, std::uint32_t* out, int first, int last);

// A mask stretched and coloured: the image of the whole area, of which only the bands were made.
struct ShadowLayer {
    QImage image;
    std::vector<QRect> bands;
    QColor colour;
};

// Draws the mask, stretched to cover `area` (device pixels; the painter's world transform must be in
// device pixels) and coloured with `colour`, under the painter's clip, opacity and composition mode.
// With keep, the layer is made in an image of its own and left there for draw_shadow_layer.
void composite_shadow_mask(QPainter& painter, const ShadowMask& mask, const QRect& area, const QColor& colour,
                           ShadowLayer* keep = nullptr);

// Composites a separable mask as composite_shadow_mask composites the mask it stands for (within a
// level), stretching each line on its own, where its pixels are blended by hand source-over; false,
// and nothing drawn, elsewhere.
bool composite_separable_mask(QPainter& painter, const SeparableMask& mask, const QRect& area, const QColor& colour);

// Draws a kept layer again with its top-left corner at `at` (device pixels).
void draw_shadow_layer(QPainter& painter, const ShadowLayer& layer, QPoint at);

}  // namespace framework::ui::canvas
