#include "framework/ui/canvas/shadow_shapes.h"

#include "framework/ui/canvas/blur.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace framework::ui::canvas {

namespace {

// A rounded corner takes away the square of its radius less the quarter circle, whose centre of
// weight lies this part of the radius in from the corner along each side.
constexpr double CORNER_AREA = 1.0 - std::numbers::pi / 4.0;
constexpr double CORNER_CENTRE = (5.0 / 6.0 - std::numbers::pi / 4.0) / CORNER_AREA;

// Corners whose radius is at most this part of the blur's deviation act as points under it, and so do
// round caps whose radius is at most half of it.
constexpr double MAX_RADIUS_PER_SIGMA = 0.5;
// A segment's points lie at most this part of the deviation apart: summing a Gaussian's samples that
// close is within a part in a thousand of its integral.
constexpr double POINTS_PER_SIGMA = 3.0;
// Below this deviation (device pixels) a point's place within its pixel shows, and a segment is drawn.
constexpr double MIN_SEGMENT_SIGMA = 2.0;
// The most points a segment's mask is summed from; past it the segment is drawn (the radial effect's
// spokes take about a hundred).
constexpr double MAX_SEGMENT_POINTS = 4096.0;
// A half disc's weight lies this part of its diameter out from the middle of its straight side.
constexpr double HALF_DISC_CENTRE = 2.0 / (3.0 * std::numbers::pi);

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
    std::vector<double> kernel;
    std::vector<float> padded_kernel;
    double kernel_sigma = -1;  // the deviation the kernel was made for: one glow's segments share it
    std::vector<float> point_across;
    std::vector<float> point_down;
    std::vector<float> sums;  // zero between uses
    std::vector<int> touched_first;
    std::vector<int> touched_last;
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

SeparableMask box_shadow_lines(const DeviceBox& box, const QRect& area, const QRect& shape, int shift, double sigma) {
    // As many reduced pixels each way as ShadowMask::covering makes.
    const auto reduced = [shift](int device) {
        return static_cast<std::size_t>((std::max(device, 0) + (1 << shift) - 1) >> shift);
    };
    SeparableMask mask;
    mask.shift = shift;
    mask.across.assign(reduced(area.width()), 0.0);
    mask.down.assign(reduced(area.height()), 0.0);
    if (mask.across.empty() || mask.down.empty())
        return mask;
    // What a rasterised mask draws: the box within the shape's pixels.
    const double left = std::max(box.rect.left(), static_cast<double>(shape.left()));
    const double right = std::min(box.rect.right(), static_cast<double>(shape.right() + 1));
    const double top = std::max(box.rect.top(), static_cast<double>(shape.top()));
    const double bottom = std::min(box.rect.bottom(), static_cast<double>(shape.bottom() + 1));
    if (!(right > left && bottom > top))
        return mask;
    spread_side(mask.across, left, right, area.left(), shift);
    spread_side(mask.down, top, bottom, area.top(), shift);
    const double reduced_sigma = sigma / (1 << shift);
    blur_line(mask.across, reduced_sigma);
    blur_line(mask.down, reduced_sigma);
    for (double& d : mask.down)
        d *= box.alpha;
    // The corners' pieces, where the sides they join are whole.
    if (box.radius_x > 0.0 && box.radius_y > 0.0) {
        mask.corners_across.assign(mask.across.size(), 0.0);
        mask.corners_down.assign(mask.down.size(), 0.0);
        const double in_x = CORNER_CENTRE * box.radius_x;
        const double in_y = CORNER_CENTRE * box.radius_y;
        if (left == box.rect.left())
            spread_point(mask.corners_across, left + in_x, area.left(), shift);
        if (right == box.rect.right())
            spread_point(mask.corners_across, right - in_x, area.left(), shift);
        if (top == box.rect.top())
            spread_point(mask.corners_down, top + in_y, area.top(), shift);
        if (bottom == box.rect.bottom())
            spread_point(mask.corners_down, bottom - in_y, area.top(), shift);
        blur_line(mask.corners_across, reduced_sigma);
        blur_line(mask.corners_down, reduced_sigma);
        const double corner = CORNER_AREA * box.radius_x * box.radius_y * box.alpha;
        for (double& d : mask.corners_down)
            d *= corner;
    }
    return mask;
}

namespace {

// Where a segment's points lie: `steps` along it from `start` to `end` (from its first point; a square
// cap reaches past both), `columns` across its width.
struct SegmentPoints {
    double start = 0.0;
    double end = 0.0;
    double steps = 0.0;
    double columns = 0.0;
};

SegmentPoints segment_points(const DeviceSegment& segment, double length, double sigma) {
    const double w = segment.width;
    const double start = segment.cap == SegmentCap::Square ? -w / 2 : 0.0;
    const double end = segment.cap == SegmentCap::Square ? length + w / 2 : length;
    const double spacing = sigma / POINTS_PER_SIGMA;
    return {start, end, std::max(1.0, std::ceil((end - start) / spacing)), std::max(1.0, std::ceil(w / spacing))};
}

}  // namespace

bool segment_mask_fits(const DeviceSegment& segment, double sigma) {
    const double length = std::hypot(segment.to.x() - segment.from.x(), segment.to.y() - segment.from.y());
    if (!(sigma >= MIN_SEGMENT_SIGMA && length > 0.0 && std::isfinite(length) && segment.width > 0.0 &&
          std::isfinite(segment.width) && segment.alpha > 0.0 && segment.alpha <= 1.0 &&
          (segment.cap != SegmentCap::Round || segment.width / 2 <= MAX_RADIUS_PER_SIGMA * sigma)))
        return false;
    // A long or wide segment under a narrow blur has more points than its rasterised mask has pixels.
    const SegmentPoints points = segment_points(segment, length, sigma);
    return points.steps * points.columns <= MAX_SEGMENT_POINTS;
}

namespace {

// One point's weight along one side: the tent weights of the reduced pixels either side of its place
// (as spread_pixel gives a pixel's, at the point's own place rather than its pixel's centre), blurred
// by the kernel (given with a zero at each end); written to out from reduced pixel `first` on.
void point_line(double at, int origin, int count, int shift, std::span<const float> padded, std::vector<float>& out,
                int& first) {
    const int factor = 1 << shift;
    const int reach = static_cast<int>(padded.size() / 2) - 1;
    // The pixel centre x + 0.5 lies at (x + 0.5) / f - 0.5 reduced pixels past the first one's centre.
    const double place = (at - origin) / factor - 0.5;
    const int below = static_cast<int>(std::floor(place));
    const auto second = static_cast<float>(place - below);
    const int left = std::clamp(below, 0, count - 1);
    const int right = std::clamp(below + 1, 0, count - 1);
    first = std::max(0, left - reach);
    const int last = std::min(count - 1, right + reach);
    out.resize(static_cast<std::size_t>(std::max(0, last - first + 1)));
    // Reduced pixel i takes (1 - second) of the kernel around left and second of it around right.
    const auto tap = [&](int i, int around) {
        const int k = i - around + reach + 1;
        return k >= 0 && k < static_cast<int>(padded.size()) ? padded[static_cast<std::size_t>(k)] : 0.0F;
    };
    if (right == left + 1) {
        for (int i = first; i <= last; ++i) {
            const int k = i - left + reach + 1;  // within 0 ... 2 reach + 2 here
            out[static_cast<std::size_t>(i - first)] = (1.0F - second) * padded[static_cast<std::size_t>(k)] +
                                                       second * padded[static_cast<std::size_t>(k - 1)];
        }
        return;
    }
    // At the line's ends the end pixel takes all.
    for (int i = first; i <= last; ++i)
        out[static_cast<std::size_t>(i - first)] = (1.0F - second) * tap(i, left) + second * tap(i, right);
}

// Adds weight × down[j] × across[i] to the plane's rows from first_row on, columns from first_column
// on; vectorised (this file is built with -O3; an AVX2 copy is chosen at load time).
__attribute__((target_clones("avx2", "default"))) void add_outer(float* plane, std::size_t width,
                                                                 std::size_t first_column, std::size_t first_row,
                                                                 const float* across, std::size_t columns,
                                                                 const float* down, std::size_t rows, float weight) {
    for (std::size_t j = 0; j < rows; ++j) {
        float* row = plane + (first_row + j) * width + first_column;
        const float scale = weight * down[j];
        for (std::size_t i = 0; i < columns; ++i)
            row[i] += scale * across[i];
    }
}

}  // namespace

ShadowMask segment_shadow_mask(const DeviceSegment& segment, const QRect& area, const QRect& shape, int shift,
                               double sigma) {
    ShadowMask mask = ShadowMask::covering(area.size(), shift);
    if (mask.values.empty())
        return mask;
    Lines& l = lines();
    const int factor = 1 << shift;
    const double reduced_sigma = sigma / factor;
    // The blur of one reduced pixel: three boxes' reach either side. Made again only for another blur.
    if (l.kernel_sigma != reduced_sigma) {
        int reach = 0;
        for (const int box : gaussian_box_widths(reduced_sigma))
            reach += (box - 1) / 2;
        l.kernel.assign(static_cast<std::size_t>(2 * reach + 1), 0.0);
        l.kernel[static_cast<std::size_t>(reach)] = 1.0;
        blur_line(l.kernel, reduced_sigma);
        l.padded_kernel.assign(l.kernel.size() + 2, 0.0F);
        std::copy(l.kernel.begin(), l.kernel.end(), l.padded_kernel.begin() + 1);
        l.kernel_sigma = reduced_sigma;
    }
    if (l.sums.size() < mask.values.size())
        l.sums.resize(mask.values.size(), 0.0F);
    // The columns each row's points reached; only those are read, and cleared for the next mask.
    l.touched_first.assign(static_cast<std::size_t>(mask.height), mask.width);
    l.touched_last.assign(static_cast<std::size_t>(mask.height), -1);

    const QPointF along = segment.to - segment.from;
    const double length = std::hypot(along.x(), along.y());
    const QPointF unit = along / length;
    const QPointF normal(-unit.y(), unit.x());
    const double w = segment.width;
    const SegmentPoints points = segment_points(segment, length, sigma);
    const double start = points.start;
    const auto steps = static_cast<int>(points.steps);
    const auto columns = static_cast<int>(points.columns);
    const double step = (points.end - start) / steps;
    const double column = w / columns;
    // A device pixel's full coverage weighs 1 / f² in reduced pixels.
    const double scale = segment.alpha / (factor * factor);
    const QRectF drawn(shape);
    const auto add_point = [&](QPointF at, double weight) {
        if (!drawn.contains(at))
            return;
        int first_x = 0;
        int first_y = 0;
        point_line(at.x(), area.left(), mask.width, shift, l.padded_kernel, l.point_across, first_x);
        point_line(at.y(), area.top(), mask.height, shift, l.padded_kernel, l.point_down, first_y);
        add_outer(l.sums.data(), static_cast<std::size_t>(mask.width), static_cast<std::size_t>(first_x),
                  static_cast<std::size_t>(first_y), l.point_across.data(), l.point_across.size(), l.point_down.data(),
                  l.point_down.size(), static_cast<float>(weight * scale));
        const int last_x = first_x + static_cast<int>(l.point_across.size()) - 1;
        for (std::size_t j = 0; j < l.point_down.size(); ++j) {
            const std::size_t y = static_cast<std::size_t>(first_y) + j;
            l.touched_first[y] = std::min(l.touched_first[y], first_x);
            l.touched_last[y] = std::max(l.touched_last[y], last_x);
        }
    };
    for (int a = 0; a < steps; ++a) {
        const QPointF middle = segment.from + unit * (start + (a + 0.5) * step);
        for (int c = 0; c < columns; ++c)
            add_point(middle + normal * (-w / 2 + (c + 0.5) * column), step * column);
    }
    if (segment.cap == SegmentCap::Round) {
        const double half_disc = std::numbers::pi * w * w / 8;
        add_point(segment.from - unit * (HALF_DISC_CENTRE * w), half_disc);
        add_point(segment.to + unit * (HALF_DISC_CENTRE * w), half_disc);
    }
    constexpr float FULL = 255.0F * 256.0F;
    for (int y = 0; y < mask.height; ++y) {
        const auto offset = static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width);
        float* sums = l.sums.data() + offset;
        std::uint16_t* values = mask.values.data() + offset;
        for (int x = l.touched_first[static_cast<std::size_t>(y)]; x <= l.touched_last[static_cast<std::size_t>(y)];
             ++x) {
            values[x] = static_cast<std::uint16_t>(std::clamp(sums[x] * FULL, 0.0F, FULL) + 0.5F);
            sums[x] = 0.0F;
        }
    }
    return mask;
}

}  // namespace framework::ui::canvas
