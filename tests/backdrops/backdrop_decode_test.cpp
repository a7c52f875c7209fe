// Decoding and scaling: the held size for every shape, the tent filter's averages, and the outcome for
// bytes that are no picture.

#include "backdrops/backdrop_decode.h"

#include "backdrops/backdrops_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::backdrops {
namespace {

TEST(BackdropSizes, TheLargerSideIsHeldAt2560AndTheShortSideNeverBelowOne) {
    struct Case {
        std::uint32_t width, height, held_width, held_height;
    };
    const Case cases[] = {
        {2560, 1440, 2560, 1440}, {2561, 100, 2560, 100}, {5120, 2880, 2560, 1440}, {4000, 3000, 2560, 1920},
        {10000, 1, 2560, 1},      {1, 10000, 1, 2560},    {64, 64, 64, 64},         {3000, 2000, 2560, 1707},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(held_backdrop_size(c.width, c.height), (BackdropSize{c.held_width, c.held_height}))
            << c.width << "x" << c.height;
    }
}

TEST(BackdropScaling, TheTentFilterAveragesNeighboursAndKeepsAFlatColour) {
    // Four pixels across, halved: the tent is two source pixels wide on each side of a sample's centre, so
    // the nearer two weigh 0.75 and the farther one 0.25 (before normalising).
    framework::ui::RgbaBuffer row{4, 1, {0, 0, 0, 255, 100, 0, 0, 255, 200, 0, 0, 255, 255, 0, 0, 255}};
    const auto halved = tent_scale(row, {2, 1});
    ASSERT_EQ(halved.bytes.size(), 8u);
    EXPECT_EQ(halved.bytes[0], 71);   // (0 × 0.75 + 100 × 0.75 + 200 × 0.25) / 1.75
    EXPECT_EQ(halved.bytes[4], 209);  // (100 × 0.25 + 200 × 0.75 + 255 × 0.75) / 1.75
    EXPECT_EQ(halved.bytes[7], 255);

    framework::ui::RgbaBuffer flat{30, 20, {}};
    for (int i = 0; i < 30 * 20; ++i)
        flat.bytes.insert(flat.bytes.end(), {10, 120, 240, 255});
    const auto scaled = tent_scale(flat, {7, 5});
    for (std::size_t i = 0; i < scaled.bytes.size(); i += 4)
        ASSERT_EQ((std::vector<std::uint8_t>(scaled.bytes.begin() + i, scaled.bytes.begin() + i + 4)),
                  (std::vector<std::uint8_t>{10, 120, 240, 255}));
}

TEST(BackdropScaling, EachAxisIsFilteredOnItsOwnAndARampStaysARamp) {
    // Red climbs 4 per column, green 6 per row; quartered both ways, a symmetric tent gives each sample
    // the ramp's value at its centre, so away from the edges red is 16 j + 6 and green 24 k + 9.
    framework::ui::RgbaBuffer ramp{60, 40, {}};
    for (std::uint32_t y = 0; y < 40; ++y)
        for (std::uint32_t x = 0; x < 60; ++x)
            ramp.bytes.insert(ramp.bytes.end(), {std::uint8_t(4 * x), std::uint8_t(6 * y), 0, 255});
    const auto scaled = tent_scale(ramp, {15, 10});
    ASSERT_EQ(scaled.bytes.size(), 15u * 10 * 4);
    for (std::uint32_t k = 1; k < 9; ++k) {
        for (std::uint32_t j = 1; j < 14; ++j) {
            const std::uint8_t* pixel = scaled.bytes.data() + (k * 15 + j) * 4;
            EXPECT_NEAR(pixel[0], 16 * j + 6, 1) << j << "," << k;
            EXPECT_NEAR(pixel[1], 24 * k + 9, 1) << j << "," << k;
            EXPECT_EQ(pixel[2], 0);
            EXPECT_EQ(pixel[3], 255);
        }
    }
}

TEST(BackdropDecoding, APictureIsDecodedByItsContentAndALargeOneIsScaled) {
    const auto small = decode_backdrop_pixels(testing::generated_picture(64, 48, "BMP"));
    ASSERT_TRUE(small.has_value()) << small.error();
    EXPECT_EQ((BackdropSize{small->width, small->height}), (BackdropSize{64, 48}));
    EXPECT_EQ((std::vector<std::uint8_t>(small->bytes.begin(), small->bytes.begin() + 4)),
              (std::vector<std::uint8_t>{0x33, 0x66, 0x99, 255}));

    const auto large = decode_backdrop_pixels(testing::generated_picture(2561, 100));
    ASSERT_TRUE(large.has_value()) << large.error();
    EXPECT_EQ((BackdropSize{large->width, large->height}), (BackdropSize{2560, 100}));
    EXPECT_EQ(large->bytes.size(), 2560u * 100 * 4);
}

TEST(BackdropDecoding, BytesThatAreNoPictureGiveTheDecodersText) {
    std::string png = testing::generated_picture(40, 40);
    const std::string huge_header = testing::bmp_claiming(100000, 100000);
    const std::string inputs[] = {"", "just some text", png.substr(0, png.size() / 2), huge_header};
    for (const std::string& bytes : inputs) {
        const auto decoded = decode_backdrop_pixels(bytes);
        ASSERT_FALSE(decoded.has_value()) << bytes.size();
        EXPECT_FALSE(decoded.error().message.empty());
    }
}

}  // namespace
}  // namespace tolvex::backdrops
