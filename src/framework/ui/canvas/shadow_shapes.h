#pragma once
// Shadow masks worked out for the two shapes that cast most of the visualiser's shadows, rather than
// rasterised, spread and blurred over their whole area. Every step that makes a mask is linear and works
// along each side on its own: exact-area coverage, the tent-weighted spread into reduced pixels, the
// three box blurs and the bilinear stretch.
// - A box (a bar, a filled rectangle): its coverage is the product of its coverage along x and along y,
//   so its blurred mask is the product of two blurred lines. Rounded corners take away a small piece
//   each; under a blur at least twice as wide the piece acts as its weight at its centre, which is again
//   a product of two lines (the same radii at all four corners), and is taken away. Stretching is
//   bilinear, so the lines are stretched on their own and the mask is never made where its pixels are
//   blended by hand (composite_separable_mask).
// - A stroked segment (a radial spoke), at any angle: its coverage is summed as points of its weight a
//   third of the blur's deviation apart, each spread and blurred as one pixel's coverage is (a product
//   of the same two short lines, shifted), which under the blur leaves no trace of the spacing. A round
//   cap no wider than the deviation acts as its weight at its centre.
// Plain functions, any thread (scratch buffers per thread).

#include "framework/ui/canvas/shadow_mask.h"

#include <QPointF>
#include <QRect>
#include <QRectF>

#include <cstdint>

namespace framework::ui::canvas {

// A box in device pixels, with its corners rounded by radius_x across and radius_y down, painted at
// alpha (0 to 1: the paint's own, one value over the box).
struct DeviceBox {
    QRectF rect;
    double radius_x = 0.0;
    double radius_y = 0.0;
    double alpha = 1.0;
};

enum class SegmentCap : std::uint8_t { Flat, Square, Round };

// A segment in device pixels stroked `width` wide with its cap, painted at alpha (0 to 1).
struct DeviceSegment {
    QPointF from;
    QPointF to;
    double width = 0.0;
    SegmentCap cap = SegmentCap::Flat;
    double alpha = 1.0;
};

// Whether the worked-out mask stands for the rasterised one of this shape under a blur of deviation
// sigma (device pixels): rounded corners and caps must be small beside the blur, and a segment must
// be summed from few enough points (segment_shadow_mask takes only a segment that fits).
bool box_mask_fits(const DeviceBox& box, double sigma);
bool segment_mask_fits(const DeviceSegment& segment, double sigma);

// The blurred mask over area (device pixels, reduced by 2^shift, as blurred_mask in shadow.cpp makes
// it) of the part of the shape within `shape`, the box of device pixels a rasterised mask would draw,
// as its lines, which composite_separable_mask stretches and blends without making the mask.
SeparableMask box_shadow_lines(const DeviceBox& box, const QRect& area, const QRect& shape, int shift, double sigma);
ShadowMask segment_shadow_mask(const DeviceSegment& segment, const QRect& area, const QRect& shape, int shift,
                               double sigma);

}  // namespace framework::ui::canvas
