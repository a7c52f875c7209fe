// The hand-worked gradient fills' colour look-up at its edges: a glow whose radius is too small for its
// table scale to be a float still gives its centre pixel the first stop and the rest the last one.

#include "framework/ui/canvas/gradient_spans.h"

#include <QColor>
#include <QRadialGradient>

#include <gtest/gtest.h>

#include <array>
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

}  // namespace
}  // namespace framework::ui::canvas
