// The shadow blur: three boxes whose variance is the Gaussian's, and a blurred line whose spread
// matches the deviation browsers use (blur / 2), with nothing lost or gained, in colour and in masks.

#include "framework/ui/canvas/blur.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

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

// Blurs an Alpha8 image as a plane with eight bits below the point.
void blur_through_plane(QImage& image, double sigma) {
    std::vector<std::uint16_t> plane;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            plane.push_back(static_cast<std::uint16_t>(image.constScanLine(y)[x] << 8));
    blur_plane(plane, image.width(), image.height(), sigma);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] =
                static_cast<uchar>((plane[static_cast<std::size_t>(y * image.width() + x)] + 128) >> 8);
}

TEST(Blur, spreads_a_line_with_the_asked_deviation_and_keeps_its_weight) {
    // A vertical line through the whole image; its middle row is far enough from the top and bottom
    // edges (where the blur fades into transparency) to show the horizontal profile alone. Colour
    // images and coverage masks blur alike.
    const struct {
        const char* name;
        QImage::Format format;
        void (*blur)(QImage&, double);
    } kinds[] = {
        {"premultiplied", QImage::Format_ARGB32_Premultiplied, blur_premultiplied},
        {"plane", QImage::Format_Alpha8, blur_through_plane},
    };
    for (const auto& kind : kinds)
        for (const double sigma : {3.0, 10.0}) {
            QImage image(201, 201, kind.format);
            image.fill(Qt::transparent);
            for (int y = 0; y < 201; ++y)
                image.setPixelColor(100, y, QColor(255, 255, 255, 255));
            kind.blur(image, sigma);
            double weight = 0, spread = 0;
            for (int x = 0; x < 201; ++x) {
                const double a = image.pixelColor(x, 100).alpha();
                weight += a;
                spread += a * (x - 100) * (x - 100);
            }
            EXPECT_NEAR(weight, 255.0, 12.0) << kind.name << " " << sigma;
            EXPECT_NEAR(std::sqrt(spread / weight), sigma, 0.1 * sigma) << kind.name << " " << sigma;
            EXPECT_EQ(image.pixelColor(99, 100).alpha(), image.pixelColor(101, 100).alpha()) << kind.name;
            EXPECT_EQ(image.pixelColor(100 + static_cast<int>(6 * sigma), 100).alpha(), 0) << kind.name;
        }
}

}  // namespace
}  // namespace framework::ui::canvas
