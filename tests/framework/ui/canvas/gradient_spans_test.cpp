// The hand-worked gradient fills' colour look-up at its edges: a glow whose radius is too small for its
// table scale to be a float still gives its centre pixel the first stop and the rest the last one. A
// whole image filled with a glow whose places are kept is the image fetched row by row, when the places
// are made and when they are kept, with new colours, beside the glow of another strip and another size.

#include "framework/ui/canvas/gradient_spans.h"

#include <QColor>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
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
    const auto glow = [](QColor inner, double radius) {
        QRadialGradient gradient(QPointF(600, 480), radius);
        gradient.setColorAt(0, inner);
        gradient.setColorAt(1, QColor(40, 0, 90, 0));
        return QBrush(gradient);
    };
    struct Strip {
        int left;
        int width;
        double scale;
        double radius;
    };
    // The two strips of one 1200 x 800 layer, then with their cut moved (within the places kept and past
    // them), a glow of another radius, and a layer drawn at half size.
    const Strip strips[] = {{0, 600, 1, 840},    {600, 600, 1, 840}, {0, 590, 1, 840}, {590, 610, 1, 840},
                            {0, 1200, 1, 700},   {0, 640, 1, 840},   {0, 300, 0.5, 840}};
    for (const QColor inner : {QColor(200, 40, 160, 90), QColor(20, 220, 90, 140)})
        for (const Strip& strip : strips) {
            const int height = static_cast<int>(800 * strip.scale);
            const QTransform to_device = QTransform::fromScale(strip.scale, strip.scale) *
                                         QTransform::fromTranslate(-strip.left + 0.25, 0);
            const auto spans = GradientSpans::of(glow(inner, strip.radius), to_device);
            ASSERT_TRUE(spans.has_value());
            std::vector<std::uint32_t> filled(static_cast<std::size_t>(strip.width * height));
            spans->fill_image(filled.data(), static_cast<std::ptrdiff_t>(strip.width * 4), strip.width, height);
            std::vector<std::uint32_t> row(static_cast<std::size_t>(strip.width));
            int differing = 0;
            int largest = 0;
            for (int y = 0; y < height; ++y) {
                spans->fetch(0, y, strip.width, row.data());
                for (int x = 0; x < strip.width; ++x) {
                    const std::uint32_t a = row[static_cast<std::size_t>(x)];
                    const std::uint32_t b = filled[static_cast<std::size_t>(y * strip.width + x)];
                    differing += a != b ? 1 : 0;
                    for (int shift = 0; shift < 32; shift += 8)
                        largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                                             static_cast<int>((b >> shift) & 0xff)));
                }
            }
            // A place worked out from the glow's centre rather than the strip's corner may round to the
            // next entry of the table, a level or so away.
            EXPECT_LE(largest, 2) << strip.left << "+" << strip.width << " at " << strip.scale;
            EXPECT_LE(differing, strip.width * height / 1000) << strip.left << "+" << strip.width;
        }
}

}  // namespace
}  // namespace framework::ui::canvas
