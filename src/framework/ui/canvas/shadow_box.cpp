#include "framework/ui/canvas/shadow_box.h"

#include "framework/ui/canvas/blur.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace framework::ui::canvas {

namespace {

// A rounded corner takes away the square of its radius less the quarter circle, whose centre of
// weight lies this part of the radius in from the corner along each side.
constexpr double CORNER_AREA = 1.0 - std::numbers::pi / 4.0;
constexpr double CORNER_CENTRE = (5.0 / 6.0 - std::numbers::pi / 4.0) / CORNER_AREA;

// Corners whose radius is at most this part of the blur's deviation act as points under it.
constexpr double MAX_RADIUS_PER_SIGMA = 0.5;

// Adds weight at device pixel x (from the line's first device pixel) to the reduced pixels either side
// of its centre, with the tent weights add_coverage gives it (see Between), out of 2f.
void spread_pixel(std::vector<double>& line, int x, double weight, int shift) {
    const int factor = 1 << shift;
    const int count = static_cast<int>(line.size());
    const int position = 2 * x + 1 - factor;
    const int index = position >= 0 ? position >> (shift + 1) : -1;
    const double second = position - index * 2 * factor;
    line[static_cast<std::size_t>(std::clamp(index, 0, count - 1))] += weight * (2 * factor - second);
    line[static_cast<std::size_t>(std::clamp(index + 1, 0, count - 1))] += weight * second;
}

// One side of the box: the part of each device pixel from `from` to `to` covers (device coordinates;
// the line starts at device pixel `origin`), spread into the reduced line. Full coverage along the line
// comes out as 1.
void spread_side(std::vector<double>& line, double from, double to, int origin, int shift) {
    const double unit = 2.0 * (1 << shift) * (1 << shift);
    const int device_count = static_cast<int>(line.size()) << shift;
    const int first = std::max(0, static_cast<int>(std::floor(from)) - origin);
    const int last = std::min(device_count - 1, static_cast<int>(std::ceil(to)) - 1 - origin);
    for (int x = first; x <= last; ++x) {
        const double left = origin + x;
        const double covered = std::min(to, left + 1.0) - std::max(from, left);
        if (covered > 0.0)
            spread_pixel(line, x, covered / unit, shift);
    }
}

// A weight of 1 at device position `at`, counted in the pixel it falls in, as coverage is.
void spread_point(std::vector<double>& line, double at, int origin, int shift) {
    const double unit = 2.0 * (1 << shift) * (1 << shift);
    const int x = static_cast<int>(std::floor(at)) - origin;
    if (x >= 0 && x < (static_cast<int>(line.size()) << shift))
        spread_pixel(line, x, 1.0 / unit, shift);
}

struct Lines {
    std::vector<double> across;
    std::vector<double> down;
    std::vector<double> corners_across;
    std::vector<double> corners_down;
};

Lines& lines() {
    thread_local Lines scratch;
    return scratch;
}

}  // namespace

bool box_mask_fits(const DeviceBox& box, double sigma) {
    return box.rect.isValid() && box.alpha > 0.0 && box.alpha <= 1.0 && box.radius_x >= 0.0 && box.radius_y >= 0.0 &&
           box.radius_x <= MAX_RADIUS_PER_SIGMA * sigma && box.radius_y <= MAX_RADIUS_PER_SIGMA * sigma;
}

ShadowMask box_shadow_mask(const DeviceBox& box, const QRect& area, const QRect& shape, int shift, double sigma) {
    ShadowMask mask = ShadowMask::covering(area.size(), shift);
    if (mask.values.empty())
        return mask;
    // What a rasterised mask draws: the box within the shape's pixels.
    const double left = std::max(box.rect.left(), static_cast<double>(shape.left()));
    const double right = std::min(box.rect.right(), static_cast<double>(shape.right() + 1));
    const double top = std::max(box.rect.top(), static_cast<double>(shape.top()));
    const double bottom = std::min(box.rect.bottom(), static_cast<double>(shape.bottom() + 1));
    if (!(right > left && bottom > top))
        return mask;
    Lines& l = lines();
    l.across.assign(static_cast<std::size_t>(mask.width), 0.0);
    l.down.assign(static_cast<std::size_t>(mask.height), 0.0);
    l.corners_across.assign(static_cast<std::size_t>(mask.width), 0.0);
    l.corners_down.assign(static_cast<std::size_t>(mask.height), 0.0);
    spread_side(l.across, left, right, area.left(), shift);
    spread_side(l.down, top, bottom, area.top(), shift);
    // The corners' pieces, where the sides they join are whole.
    const bool rounded = box.radius_x > 0.0 && box.radius_y > 0.0;
    if (rounded) {
        const double in_x = CORNER_CENTRE * box.radius_x;
        const double in_y = CORNER_CENTRE * box.radius_y;
        if (left == box.rect.left())
            spread_point(l.corners_across, left + in_x, area.left(), shift);
        if (right == box.rect.right())
            spread_point(l.corners_across, right - in_x, area.left(), shift);
        if (top == box.rect.top())
            spread_point(l.corners_down, top + in_y, area.top(), shift);
        if (bottom == box.rect.bottom())
            spread_point(l.corners_down, bottom - in_y, area.top(), shift);
    }
    const double reduced_sigma = sigma / (1 << shift);
    blur_line(l.across, reduced_sigma);
    blur_line(l.down, reduced_sigma);
    if (rounded) {
        blur_line(l.corners_across, reduced_sigma);
        blur_line(l.corners_down, reduced_sigma);
    }
    constexpr double FULL = 255.0 * 256.0;
    const double scale = FULL * box.alpha;
    const double corner = rounded ? CORNER_AREA * box.radius_x * box.radius_y : 0.0;
    for (int j = 0; j < mask.height; ++j) {
        const double down = l.down[static_cast<std::size_t>(j)] * scale;
        const double corners_down = l.corners_down[static_cast<std::size_t>(j)] * scale * corner;
        std::uint16_t* row = mask.values.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(mask.width);
        for (int i = 0; i < mask.width; ++i) {
            const double value = l.across[static_cast<std::size_t>(i)] * down -
                                 l.corners_across[static_cast<std::size_t>(i)] * corners_down;
            row[i] = static_cast<std::uint16_t>(std::clamp(std::lround(value), 0L, static_cast<long>(FULL)));
        }
    }
    return mask;
}

}  // namespace framework::ui::canvas
