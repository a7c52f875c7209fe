// The hand-worked gradient fills' colour look-up at its edges: a glow whose radius is too small for its
// table scale to be a float still gives its centre pixel the first stop and the rest the last one. A
// whole image filled with a glow whose places are kept is the image fetched row by row, when the places
// are made and when they are kept, with new colours, beside the glow of another strip and another size.

#include "framework/ui/canvas/gradient_spans.h"

#include <QColor>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <array>
#include <vector>
#include <cstdint>

namespace framework::ui::canvas {
namespace {

TEST(GradientSpans, a_glow_too_small_for_a_float_scale_reads_its_first_and_last_stops) {
    for (const double radius : {1e-30, 1e-37, 1e-300}) {
        QRadialGradient glow(QPointF(1.5, 0.5), radius);
        glow.setColorAt(0, QColor(255, 0, 0));
        glow.setColorAt(1, QColor(0, 0, 255));
        const auto spans = GradientSpans::of(QBrush(glow), QTransform());
        ASSERT_TRUE(spans.has_value()) << radius;
        // The middle pixel's centre is the glow's centre: its distance is zero.
        std::array<std::uint32_t, 3> row{};
        spans->fetch(0, 0, 3, row.data());
        EXPECT_EQ(row[1], QColor(255, 0, 0).rgba()) << radius;
        EXPECT_EQ(row[0], QColor(0, 0, 255).rgba()) << radius;
        EXPECT_EQ(row[2], QColor(0, 0, 255).rgba()) << radius;
    }
}

TEST(GradientSpans, a_glow_filling_an_image_reads_its_kept_places_as_each_row_fetched) {
    const auto glow = [](QColor inner) {
        QRadialGradient gradient(QPointF(600, 480), 840);
        gradient.setColorAt(0, inner);
        gradient.setColorAt(1, QColor(40, 0, 90, 0));
        return QBrush(gradient);
    };
    struct Strip {
        QTransform to_device;
        int width;
        int height;
    };
    // Two strips of one layer (the second moved by its left edge), then a smaller layer.
    const Strip strips[] = {{QTransform(), 600, 800}, {QTransform::fromTranslate(-600, 0), 600, 800},
                            {QTransform::fromScale(0.5, 0.5), 300, 200}};
    for (const QColor inner : {QColor(200, 40, 160, 90), QColor(20, 220, 90, 140), QColor(200, 40, 160, 90)})
        for (const Strip& strip : strips) {
            const auto spans = GradientSpans::of(glow(inner), strip.to_device);
            ASSERT_TRUE(spans.has_value());
            std::vector<std::uint32_t> filled(static_cast<std::size_t>(strip.width * strip.height));
            spans->fill_image(filled.data(), static_cast<std::ptrdiff_t>(strip.width * 4), strip.width, strip.height);
            std::vector<std::uint32_t> row(static_cast<std::size_t>(strip.width));
            int differing = 0;
            for (int y = 0; y < strip.height; ++y) {
                spans->fetch(0, y, strip.width, row.data());
                for (int x = 0; x < strip.width; ++x)
                    differing += row[static_cast<std::size_t>(x)] !=
                                         filled[static_cast<std::size_t>(y * strip.width + x)]
                                     ? 1
                                     : 0;
            }
            EXPECT_EQ(differing, 0) << strip.width << "x" << strip.height << " from " << strip.to_device.dx();
        }
}

}  // namespace
}  // namespace framework::ui::canvas
