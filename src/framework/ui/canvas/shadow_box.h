#pragma once
// The shadow mask of an axis-aligned box (a bar, a filled rectangle), worked out one side at a time.
// Every step that makes a mask is linear and works along each side on its own: exact-area coverage
// (a box's is the product of its coverage along x and along y), the tent-weighted spread into reduced
// pixels, the three box blurs and the bilinear stretch. So the blurred mask of a box is the product of
// two blurred lines, and costs a few hundred operations instead of rasterising, spreading and
// blurring its whole area. Rounded corners take away a small piece each; under a blur at least twice
// as wide the piece acts as its weight at its centre, which is again a product of two lines (the same
// radii at all four corners), and is taken away.
// Plain functions, any thread (scratch lines per thread).

#include "framework/ui/canvas/shadow_mask.h"

#include <QRect>
#include <QRectF>

namespace framework::ui::canvas {

// A box in device pixels, with its corners rounded by radius_x across and radius_y down, painted at
// alpha (0 to 1: the paint's own, one value over the box).
struct DeviceBox {
    QRectF rect;
    double radius_x = 0.0;
    double radius_y = 0.0;
    double alpha = 1.0;
};

// Whether box_shadow_mask stands for the rasterised mask of this box under a blur of deviation sigma
// (device pixels): its corners must be small beside the blur.
bool box_mask_fits(const DeviceBox& box, double sigma);

// The blurred mask over area (device pixels, reduced by 2^shift, as blurred_mask in shadow.cpp makes
// it) of the part of box within shape, the box of device pixels a rasterised mask would draw.
ShadowMask box_shadow_mask(const DeviceBox& box, const QRect& area, const QRect& shape, int shift, double sigma);

}  // namespace framework::ui::canvas
