// Alpha hit regions: one sampled pixel per 3 × 3 cell, alpha above 24 is solid, runs of equal extent merge
// downwards, clipped to the target; a bitmap without a fully clear pixel has no region.

#include "wal/raster/alpha_regions.h"

#include "support/wal/pixel_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace tolvex::wal::raster {
namespace {

using testing::drawn_image;
using testing::Pixel;

// Checks how a bitmap's alpha becomes a list of rectangles. alpha_image keeps the colour constant
// and varies just the alpha, and the test runs a table of such pictures through alpha_region_rects
// at a given target size. Two further checks cover region_from_image, which must agree with it,
// and new_region_rc, which keeps the rectangles it is given.
RgbaImage alpha_image(std::uint32_t w, std::uint32_t h,
                      const std::function<std::uint8_t(std::uint32_t, std::uint32_t)>& alpha) {
    return drawn_image(w, h, [&](std::uint32_t x, std::uint32_t y) { return Pixel{9, 9, 9, alpha(x, y)}; });
}

TEST(AlphaRegions, RegionsFollowTheSampledAlpha) {
    struct Case {
        const char* name;
        RgbaImage image;
        std::int32_t tw;
        std::int32_t th;
        // No value means the bitmap has no region; an empty list means it has one with nothing
        // solid in it. The two must stay distinct. Rectangles are x, y, width, height.
        std::optional<RegionRects> expected;
    };
    // For the clear right half, cells 0 to 4 are solid, so the run is 5 × 3 = 15 wide, and its ten
    // equal rows merge to height 30. In the corner case four cells would reach 12 and are clipped
    // to 10; the clear pixel (0, 0) is not the one sampled. A zero or huge target gives no region.
    const Case cases[] = {
        {"opaque", alpha_image(8, 8, [](auto, auto) { return 255; }), 8, 8, std::nullopt},
        {"lowest alpha 1", alpha_image(8, 8, [](auto x, auto) { return x ? 255 : 1; }), 8, 8, std::nullopt},
        {"clear right half", alpha_image(30, 30, [](auto x, auto) { return x < 15 ? 255 : 0; }), 30, 30,
         RegionRects{{0, 0, 15, 30}}},
        {"one clear corner, clipped", alpha_image(10, 10, [](auto x, auto y) { return x + y ? 255 : 0; }), 10, 10,
         RegionRects{{0, 0, 10, 10}}},
        {"runs of different extent", alpha_image(15, 6, [](auto x, auto y) { return y < 3 || x < 12 ? 255 : 0; }), 15,
         6, RegionRects{{0, 0, 15, 3}, {0, 3, 12, 3}}},
        {"alpha 24 is empty, 25 solid", alpha_image(6, 3, [](auto x, auto) { return x < 3   ? 24
                                                                                    : x < 5 ? 25
                                                                                            : 0; }), 6,
         3, RegionRects{{3, 0, 3, 3}}},
        {"all clear", alpha_image(4, 4, [](auto, auto) { return 0; }), 4, 4, RegionRects{}},
        {"scaled up", alpha_image(2, 1, [](auto x, auto) { return x ? 0 : 255; }), 12, 3, RegionRects{{0, 0, 6, 3}}},
        {"zero target", alpha_image(2, 2, [](auto, auto) { return 0; }), 0, 5, std::nullopt},
        {"huge target", alpha_image(2, 2, [](auto x, auto) { return x ? 0 : 255; }),
         std::numeric_limits<std::int32_t>::max(), 3, std::nullopt},
        {"empty bitmap", RgbaImage{}, 5, 5, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alpha_region_rects(c.image, c.tw, c.th), c.expected) << c.name;
    EXPECT_EQ(region_from_image(alpha_image(30, 30, [](auto x, auto) { return x < 15 ? 255 : 0; }), 30, 30),
              (RegionRects{{0, 0, 15, 30}}));
    EXPECT_EQ(*new_region_rc({{1, 2, 3, 4}}), (RegionRects{{1, 2, 3, 4}}));
}

}  // namespace
}  // namespace tolvex::wal::raster
