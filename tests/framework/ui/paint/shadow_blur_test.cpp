// The blur under every box shadow, checked on its own: it must stay a symmetric, weight-keeping blur
// that mixes no column with another, on images whose rows are padded past their width.

#include "framework/ui/paint/shadow_cache.h"

#include <QImage>

#include <gtest/gtest.h>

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

}  // namespace
