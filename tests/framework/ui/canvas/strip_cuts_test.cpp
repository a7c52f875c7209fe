// Strip cuts: even cuts share the length out; balanced cuts move half the way towards equal shares of
// the last costs, keep every strip at least its minimum width, and stay where they are for costs that
// say nothing. A layer whose strips are cut anew on each replay still paints the drawing replayed whole.

#include "framework/ui/canvas/strip_cuts.h"

#include "canvas_support.h"
#include "framework/testing/expected_image.h"
#include "framework/ui/canvas/canvas2d.h"
#include "framework/ui/canvas/canvas_layer.h"
#include "framework/ui/canvas/replay.h"

#include <QImage>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace framework::ui::canvas {
namespace {

TEST(StripCuts, even_cuts_share_the_length_out) {
    EXPECT_EQ(even_cuts(1200, 4), (std::vector<int>{0, 300, 600, 900, 1200}));
    EXPECT_EQ(even_cuts(10, 3), (std::vector<int>{0, 3, 6, 10}));
    EXPECT_EQ(even_cuts(500, 1), (std::vector<int>{0, 500}));
}

TEST(StripCuts, balanced_cuts_move_half_way_to_equal_costs) {
    struct Case {
        const char* name;
        std::vector<int> cuts;
        std::vector<double> costs;
        int min_width;
        std::vector<int> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"even costs stay", {0, 300, 600, 900, 1200}, {5, 5, 5, 5}, 128, {0, 300, 600, 900, 1200}},
        // Costs 2 6 6 2 (total 16): shares of 4 fall at 400, 600, 800; half way from 300, 600, 900.
        {"a costly middle narrows", {0, 300, 600, 900, 1200}, {2, 6, 6, 2}, 128, {0, 350, 600, 850, 1200}},
        // All the cost in the first strip: its shares fall at 75, 150, 225; half way, then widened
        // to the minimum width.
        {"one costly strip, held at the minimum",
         {0, 300, 600, 900, 1200},
         {8, 0, 0, 0},
         128,
         {0, 188, 375, 563, 1200}},
        {"minimum width wins", {0, 300, 600, 900, 1200}, {8, 0, 0, 0}, 250, {0, 250, 500, 750, 1200}},
        // Costs 1 3: half falls at 400 + 400 / 3; half way from 400.
        {"two strips", {0, 400, 800}, {1, 3}, 128, {0, 467, 800}},
        {"no cost says nothing", {0, 300, 600, 900, 1200}, {0, 0, 0, 0}, 128, {0, 300, 600, 900, 1200}},
        {"a cost that is not a number", {0, 300, 600, 900, 1200}, {1, nan, 1, 1}, 128, {0, 300, 600, 900, 1200}},
        {"a negative cost", {0, 300, 600, 900, 1200}, {1, -4, 1, 1}, 128, {0, 300, 600, 900, 1200}},
        {"costs that do not match the cuts", {0, 300, 600, 900, 1200}, {1, 2}, 128, {0, 300, 600, 900, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(balanced_cuts(c.cuts, c.costs, c.min_width), c.expected);
    }
}

TEST(StripCuts, repeated_balancing_settles_at_equal_shares) {
    // A cost all in [0, 300): the cuts approach 75, 150, 225 as far as the minimum width lets them.
    std::vector<int> cuts = even_cuts(1200, 4);
    for (int round = 0; round < 12; ++round) {
        std::vector<double> costs;
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            const int inside = std::max(0, std::min(cuts[k + 1], 300) - cuts[k]);
            costs.push_back(inside + 1.0);
        }
        cuts = balanced_cuts(cuts, costs, 64);
    }
    EXPECT_NEAR(cuts[1], 75, 12);
    EXPECT_NEAR(cuts[2], 150, 12);
    EXPECT_NEAR(cuts[3], 225, 12);
}

TEST(StripCuts, a_layer_cut_anew_on_each_replay_paints_the_drawing_replayed_whole) {
    // Shadowed shapes crowd the left of a wide canvas, so the cuts move from one replay to the next.
    Canvas2D c;
    c.set_fill_style(Colour{20, 30, 50, 255});
    c.fill_rect(0, 0, 900, 300);
    c.set_shadow_colour(Colour{250, 120, 60, 230});
    c.set_shadow_blur(24);
    for (int k = 0; k < 40; ++k) {
        c.set_fill_style(Colour{static_cast<std::uint8_t>(6 * k), 200, 120, 255});
        c.begin_path();
        c.round_rect(static_cast<float>(5 + 7 * k), static_cast<float>(20 + 5 * k), 30, 80, 6);
        c.fill();
    }
    const Drawing drawing = c.finish();
    const QImage whole = testing_support::replayed_whole(drawing, QSize(900, 300));
    CanvasLayer layer;
    for (std::uint64_t revision = 1; revision <= 6; ++revision) {
        SCOPED_TRACE(revision);
        const QImage strips = testing_support::replayed_in_strips(layer, drawing, whole.size(), revision);
        EXPECT_LE(framework::testing::largest_channel_difference(whole, strips), 2);
    }
}

}  // namespace
}  // namespace framework::ui::canvas
