#pragma once
// The hit region of a skin bitmap drawn at a target size: the target cut into 3 × 3 cells, a cell solid
// when the bitmap pixel under its centre has an alpha above 24, solid runs of a row merged downwards with
// the rectangles of exactly the same extent above them. A bitmap without a fully transparent pixel has none.
// Pure functions; any thread.

#include "wal/raster/rgba_image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tolvex::wal::raster {

struct RegionRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const RegionRect&) const = default;
};

using RegionRects = std::vector<RegionRect>;
using SharedRegion = std::shared_ptr<const RegionRects>;

// None for an empty bitmap, a target side at or below 0 or above 8192, or a bitmap with no pixel of alpha 0.
[[nodiscard]] std::optional<RegionRects> alpha_region_rects(const RgbaImage& image, std::int32_t target_width,
                                                            std::int32_t target_height);
// The same, releasing the image's pixels afterwards.
[[nodiscard]] std::optional<RegionRects> region_from_image(RgbaImage image, std::int32_t target_width,
                                                           std::int32_t target_height);

[[nodiscard]] SharedRegion new_region_rc(RegionRects rects);

}  // namespace tolvex::wal::raster
