/*
 * Turns the alpha channel of a bitmap into a short list of rectangles at a target size. The target
 * is sampled row by row in cells, each row is split into solid runs, and a run either lengthens
 * the rectangle above it or starts a new one. Three lists carry the state between rows: those
 * still growing, those being built for this row and those that just ended.
 */
#include "wal/raster/alpha_regions.h"

#include <algorithm>

namespace tolvex::wal::raster {

namespace {

constexpr std::uint8_t SOLID_ALPHA_ABOVE = 24;
constexpr std::int64_t CELL = 3;

// Only an alpha of exactly 0 counts as clear; a bitmap whose faintest pixel has alpha 1 gets no
// region, although such a pixel is not solid either.
bool has_clear_pixel(const RgbaImage& image) {
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        if (image.pixels[i] == 0)
            return true;
    }
    return false;
}

}  // namespace

// An empty list differs from none: a fully transparent bitmap passes the checks and yields no
// rectangles.
std::optional<RegionRects> alpha_region_rects(const RgbaImage& image, std::int32_t target_width,
                                              std::int32_t target_height) {
    const std::int64_t W = image.width;
    const std::int64_t H = image.height;
    const std::int64_t tw = target_width;
    const std::int64_t th = target_height;
    if (W == 0 || H == 0 || tw <= 0 || th <= 0 || tw > MAX_IMAGE_SIDE || th > MAX_IMAGE_SIDE || !has_clear_pixel(image))
        return std::nullopt;
    // Rounds up, so a partial cell at the edge is kept: a width of 10 gives 12 / 3 = 4 columns,
    // starting at 0, 3, 6 and 9.
    const std::int64_t cols = (tw + 2) / CELL;
    const std::int64_t rows = (th + 2) / CELL;
    RegionRects result;
    std::vector<RegionRect> open;
    std::vector<RegionRect> next;
    std::vector<RegionRect> closed;
    std::vector<bool> solid(std::size_t(cols), false);
    for (std::int64_t r = 0; r < rows; ++r) {
        // The centre of a partial last cell can lie outside the target; capping it at th - 1 also
        // keeps sy below H.
        const std::int64_t ty = std::min(CELL * r + 1, th - 1);
        const std::int64_t sy = ty * H / th;
        for (std::int64_t c = 0; c < cols; ++c) {
            const std::int64_t tx = std::min(CELL * c + 1, tw - 1);
            const std::int64_t sx = tx * W / tw;
            solid[std::size_t(c)] = image.pixels[std::size_t((sy * W + sx) * 4 + 3)] > SOLID_ALPHA_ABOVE;
        }
        // The rectangles open above are in the order of their x, as are this row's runs, and no two of a
        // row share an x: one pass over both pairs each run with the rectangle that may continue it. The
        // ones not continued end here, in their order.
        next.clear();
        closed.clear();
        std::size_t above = 0;
        for (std::int64_t c = 0; c < cols;) {
            if (!solid[std::size_t(c)]) {
                ++c;
                continue;
            }
            const std::int64_t c0 = c;
            while (c < cols && solid[std::size_t(c)])
                ++c;
            const auto x = std::int32_t(CELL * c0);
            const auto width = std::int32_t(CELL * (c - c0));
            // Runs come in rising x, so a rectangle starting left of this run can no longer be
            // continued by any run of the row.
            while (above < open.size() && open[above].x < x)
                closed.push_back(open[above++]);
            // A rectangle with the same x but another width is not stepped over here; it is closed
            // by the next run or after the row.
            if (above < open.size() && open[above].x == x && open[above].width == width) {
                RegionRect continued = open[above++];
                continued.height += std::int32_t(CELL);
                next.push_back(continued);
            } else {
                next.push_back(RegionRect{x, std::int32_t(CELL * r), width, std::int32_t(CELL)});
            }
        }
        closed.insert(closed.end(), open.begin() + std::ptrdiff_t(above), open.end());
        result.insert(result.end(), closed.begin(), closed.end());
        std::swap(open, next);
    }
    // Rectangles that reach the last row were never closed, so they are added here.
    result.insert(result.end(), open.begin(), open.end());
    // Cells were counted whole; this trims the overhang. At a target width of 10 the cell at x = 9
    // shrinks from 3 to 1.
    for (RegionRect& rect : result) {
        rect.width = std::int32_t(std::min<std::int64_t>(rect.width, tw - rect.x));
        rect.height = std::int32_t(std::min<std::int64_t>(rect.height, th - rect.y));
    }
    return result;
}

// The image is taken by value, so a caller keeps its own unless it moves it in.
std::optional<RegionRects> region_from_image(RgbaImage image, std::int32_t target_width, std::int32_t target_height) {
    auto rects = alpha_region_rects(image, target_width, target_height);
    image = RgbaImage{};
    return rects;
}

SharedRegion new_region_rc(RegionRects rects) {
    return std::make_shared<const RegionRects>(std::move(rects));
}

}  // namespace tolvex::wal::raster
