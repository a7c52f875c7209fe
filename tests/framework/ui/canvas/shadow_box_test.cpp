// A box's shadow worked out side by side (fill_rect, rect and round_rect under an upright transform)
// against the same shape drawn as a path of lines and arcs, whose shadow is rasterised and blurred:
// at every reduction of the blur, at two scales, with rounded corners, a translucent paint, a shape cut
// by the canvas's edge, a mirroring scale, and corners too large to count as points. The shadows fall
// below the shapes, where the two ways of filling the shape itself (a rectangle's coverage worked out
// or rasterised, each within a level of Qt's) do not show.

#include "canvas_support.h"
#include "framework/testing/expected_image.h"
#include "framework/ui/canvas/canvas2d.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>

namespace framework::ui::canvas {
namespace {

using testing_support::render;

constexpr float HALF_TURN = std::numbers::pi_v<float>;
// The shapes lie above this, their shadows this far below them.
constexpr int SHADOW_DOWN = 220;

// The box as a path the replay cannot take for a box: lines and, at rounded corners, arcs.
void box_as_path(Canvas2D& c, float x, float y, float w, float h, float r) {
    c.begin_path();
    c.move_to(x + r, y);
    c.line_to(x + w - r, y);
    if (r > 0)
        c.arc(x + w - r, y + r, r, -HALF_TURN / 2, 0);
    c.line_to(x + w, y + h - r);
    if (r > 0)
        c.arc(x + w - r, y + h - r, r, 0, HALF_TURN / 2);
    c.line_to(x + r, y + h);
    if (r > 0)
        c.arc(x + r, y + h - r, r, HALF_TURN / 2, HALF_TURN);
    c.line_to(x, y + r);
    if (r > 0)
        c.arc(x + r, y + r, r, HALF_TURN, 1.5f * HALF_TURN);
    c.close_path();
    c.fill();
}

TEST(ShadowBox, a_boxs_shadow_worked_out_matches_the_drawn_one) {
    enum class As { FillRect, Rect, RoundRect };
    const struct {
        const char* name;
        As as;
        float x, y, w, h, radius;
        float blur;
        Colour paint;
        double scale = 1.0;
        bool mirrored = false;
    } cases[] = {
        {"small blur, in device pixels", As::FillRect, 60.3f, 40.7f, 30.4f, 50.2f, 0, 4, {200, 40, 90, 255}},
        {"blur reduced by 2", As::FillRect, 60.3f, 40.7f, 30.4f, 50.2f, 0, 14, {200, 40, 90, 255}},
        {"blur reduced by 4", As::Rect, 60.3f, 40.7f, 30.4f, 50.2f, 0, 30, {200, 40, 90, 255}},
        {"blur reduced by 8", As::FillRect, 60.3f, 40.7f, 30.4f, 50.2f, 0, 60, {200, 40, 90, 255}},
        {"a bar thinner than a reduced pixel", As::FillRect, 100.4f, 20.2f, 1.7f, 90, 0, 30, {20, 200, 90, 255}},
        {"rounded corners", As::RoundRect, 60.3f, 40.7f, 16.7f, 90.2f, 2, 30, {200, 40, 90, 255}},
        {"larger rounded corners", As::RoundRect, 60.3f, 40.7f, 30.4f, 50.2f, 6, 30, {200, 40, 90, 255}},
        {"rounded, twice the scale", As::RoundRect, 60.3f, 40.7f, 16.7f, 60.2f, 2, 20, {200, 40, 90, 255}, 2.0},
        {"corners too large to be points", As::RoundRect, 60.3f, 40.7f, 30.4f, 50.2f, 12, 14, {200, 40, 90, 255}},
        {"translucent paint", As::RoundRect, 60.3f, 40.7f, 30.4f, 50.2f, 3, 30, {200, 40, 90, 100}},
        {"cut by the canvas's edge", As::FillRect, -20.5f, -10.3f, 60.4f, 50.2f, 0, 30, {200, 40, 90, 255}},
        {"mirrored", As::RoundRect, 60.3f, 40.7f, 30.4f, 50.2f, 3, 30, {200, 40, 90, 255}, 1.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scene = [&](bool as_path) {
            return [&, as_path](Canvas2D& k) {
                if (c.mirrored) {
                    k.translate(200, 0);
                    k.scale(-1, 1);
                }
                k.set_shadow_colour(Colour{40, 60, 250, 230});
                k.set_shadow_blur(c.blur);
                k.set_shadow_offset(0, SHADOW_DOWN);
                k.set_fill_style(c.paint);
                if (as_path) {
                    box_as_path(k, c.x, c.y, c.w, c.h, c.radius);
                } else if (c.as == As::FillRect) {
                    k.fill_rect(c.x, c.y, c.w, c.h);
                } else {
                    k.begin_path();
                    if (c.as == As::Rect)
                        k.rect(c.x, c.y, c.w, c.h);
                    else
                        k.round_rect(c.x, c.y, c.w, c.h, c.radius);
                    k.fill();
                }
            };
        };
        const QImage worked = render(200, 2 * SHADOW_DOWN, scene(false), c.scale, Qt::black);
        const QImage drawn = render(200, 2 * SHADOW_DOWN, scene(true), c.scale, Qt::black);
        const int below = static_cast<int>(SHADOW_DOWN * c.scale);
        const QRect shadows(0, below, worked.width(), worked.height() - below);
        EXPECT_LE(framework::testing::largest_channel_difference(worked.copy(shadows), drawn.copy(shadows)), 1);
    }
}

}  // namespace
}  // namespace framework::ui::canvas
