#pragma once
// A Gaussian blur approximated by three box blurs, as browsers blur canvas shadows: for a shadow blur
// b the standard deviation is b / 2. Each pass runs along rows, then columns, over premultiplied
// pixels or over a plane of one channel (a shadow's coverage, kept with eight bits below the point so
// that faint edges are not rounded away pass by pass); outside counts as transparent, so a shadow
// fades out at its edges.
// Pure functions on an image; any thread.

#include <array>
#include <cstdint>
#include <span>

class QImage;

namespace framework::ui::canvas {

// The widths of the three boxes whose succession approximates a Gaussian of this deviation.
std::array<int, 3> gaussian_box_widths(double sigma);

// Blurs an image of format ARGB32_Premultiplied in place; sigma in pixels.
void blur_premultiplied(QImage& image, double sigma);

// Blurs a row-major plane of width × height values in place; sigma in pixels. Values up to 65535.
void blur_plane(std::span<std::uint16_t> values, int width, int height, double sigma);

// Blurs one line of values in place by the same three boxes as blur_plane, unrounded: the blur of a
// shape that is the product of two lines (a box) is the product of their blurs.
void blur_line(std::span<double> values, double sigma);

}  // namespace framework::ui::canvas
