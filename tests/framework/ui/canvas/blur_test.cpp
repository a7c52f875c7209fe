// The shadow blur: three boxes whose variance is the Gaussian's, and a blurred line whose spread
// matches the deviation browsers use (blur / 2), with nothing lost or gained.

#include "framework/ui/canvas/blur.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace framework::ui::canvas {
namespace {

TEST(Blur, three_boxes_carry_the_variance_of_the_gaussian) {
    for (const double sigma : {1.0, 2.5, 5.0, 14.0, 40.0}) {
        double variance = 0;
        for (const int w : gaussian_box_widths(sigma)) {
            EXPECT_EQ(w % 2, 1) << "odd boxes keep the blur centred";
            variance += (w * w - 1) / 12.0;
        }
        EXPECT_NEAR(std::sqrt(variance), sigma, 0.1 * sigma + 0.3) << sigma;
    }
}

TEST(Blur, spreads_a_line_with_the_asked_deviation_and_keeps_its_weight) {
    // A vertical line through the whole image; its middle row is far enough from the top and bottom
    // edges (where the blur fades into transparency) to show the horizontal profile alone.
    QImage image(201, 201, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 0; y < 201; ++y)
        image.setPixelColor(100, y, QColor(255, 255, 255, 255));
    blur_premultiplied(image, 10.0);
    double weight = 0, spread = 0;
    for (int x = 0; x < 201; ++x) {
        const double a = image.pixelColor(x, 100).alpha();
        weight += a;
        spread += a * (x - 100) * (x - 100);
    }
    EXPECT_NEAR(weight, 255.0, 12.0);
    EXPECT_NEAR(std::sqrt(spread / weight), 10.0, 1.0);
    EXPECT_EQ(image.pixelColor(99, 100).alpha(), image.pixelColor(101, 100).alpha());
    EXPECT_EQ(image.pixelColor(160, 100).alpha(), 0);
}

}  // namespace
}  // namespace framework::ui::canvas
