#pragma once
// A Gaussian blur approximated by three box blurs, as browsers blur canvas shadows: for a shadow blur
// b the standard deviation is b / 2. Each pass runs along rows, then columns, over premultiplied
// pixels; outside the image counts as transparent, so a shadow fades out at its edges.
// Pure functions on an image; any thread.

#include <array>

class QImage;

namespace framework::ui::canvas {

// The widths of the three boxes whose succession approximates a Gaussian of this deviation.
std::array<int, 3> gaussian_box_widths(double sigma);

// Blurs an image of format ARGB32_Premultiplied in place; sigma in pixels.
void blur_premultiplied(QImage& image, double sigma);

}  // namespace framework::ui::canvas
