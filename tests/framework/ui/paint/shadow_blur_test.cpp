// The blur under every box shadow, checked on its own: it must stay a symmetric, weight-keeping blur
// that mixes no column with another, on images whose rows are padded past their width.

#include "framework/ui/paint/shadow_cache.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using framework::ui::blur_alpha;

int alpha_at(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y));
}

TEST(ShadowBlur, a_point_spreads_evenly_in_every_direction_and_keeps_its_weight) {
    for (const float sigma : {1.5f, 3.0f, 6.5f}) {
        SCOPED_TRACE(sigma);
        QImage image(41, 29, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (int y = 13; y <= 15; ++y)
            for (int x = 19; x <= 21; ++x)
                image.setPixel(x, y, 0xff000000);
        blur_alpha(image, sigma);
        long total = 0;
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 41; ++x) {
                EXPECT_EQ(alpha_at(image, x, y), alpha_at(image, 40 - x, y)) << x << "," << y;
                EXPECT_EQ(alpha_at(image, x, y), alpha_at(image, x, 28 - y)) << x << "," << y;
                EXPECT_LE(alpha_at(image, x, y), alpha_at(image, 20, 14));
                total += alpha_at(image, x, y);
            }
        EXPECT_NEAR(double(total), 9.0 * 255.0, 9.0 * 255.0 * 0.06);
        EXPECT_LT(alpha_at(image, 20, 14), 255);
    }
}

TEST(ShadowBlur, columns_are_blurred_apart_from_each_other) {
    // A bar across the whole width: away from the left and right ends, where the row pass fades it,
    // every column must come out the same, whatever the row padding of an odd width.
    QImage image(37, 31, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int x = 0; x < 37; ++x)
        image.setPixel(x, 15, 0xff000000);
    blur_alpha(image, 2.0f);
    for (int y = 0; y < 31; ++y)
        for (int x = 9; x < 28; ++x)
            EXPECT_EQ(alpha_at(image, x, y), alpha_at(image, 18, y)) << x << "," << y;
    EXPECT_GT(alpha_at(image, 18, 12), 0);
    EXPECT_EQ(alpha_at(image, 18, 0), 0);
}

using framework::ui::Radii;
using framework::ui::render_shadow;
using framework::ui::Rgba;
using framework::ui::ShadowRender;
using framework::ui::unfolded;

struct ShadowCase {
    const char* name;
    float width, height;
    Radii radii;
    float blur, spread;
};

// Wide and tall panels, pills, square corners, spreads both ways, fractional sizes, and runs just long
// enough to be shortened or not.
const ShadowCase SHADOW_CASES[] = {
    {"wide_panel", 1200, 700, {12, 12, 12, 12}, 50, 0},
    {"tall_card_of_uneven_corners", 180, 900, {4, 30, 0, 16}, 20, -3},
    {"pill", 640, 40, {9999, 9999, 9999, 9999}, 16, 2},
    {"square_corners_at_fractions", 333.3f, 250.7f, {0, 0, 0, 0}, 25.5f, 4.25f},
    {"a_run_just_too_short_to_shorten", 111, 111, {10, 10, 10, 10}, 25, 0},
    {"a_run_just_long_enough", 112, 112, {10, 10, 10, 10}, 25, 0},
    {"thin_blur", 800, 600, {8, 8, 8, 8}, 1, 0},
};

class ShadowPicture : public ::testing::TestWithParam<ShadowCase> {};

TEST_P(ShadowPicture, the_stretched_picture_is_the_whole_shape_blurred) {
    const auto& c = GetParam();
    const Rgba colour{0.1f, 0.2f, 0.3f, 0.6f};
    const auto whole = render_shadow(c.width, c.height, c.radii, c.blur, c.spread, colour, ShadowRender::Whole);
    const auto shortened = render_shadow(c.width, c.height, c.radii, c.blur, c.spread, colour);
    ASSERT_FALSE(whole.image.isNull());
    EXPECT_TRUE(whole.cut.isNull());
    EXPECT_EQ(shortened.offset, whole.offset);
    const QImage stretched = unfolded(shortened);
    ASSERT_EQ(stretched.size(), whole.image.size());
    ASSERT_EQ(stretched.format(), whole.image.format());
    int worst = 0;
    for (int y = 0; y < whole.image.height(); ++y)
        for (int x = 0; x < whole.image.width(); ++x) {
            const QRgb a = whole.image.pixel(x, y);
            const QRgb b = stretched.pixel(x, y);
            worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                              std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 1);
}

INSTANTIATE_TEST_SUITE_P(Paint, ShadowPicture, ::testing::ValuesIn(SHADOW_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
