// Shadows worked out for simple shapes against the same shapes drawn so that the replay cannot take them
// for simple ones, whose shadows are rasterised and blurred. A box (fill_rect, rect and round_rect under
// an upright transform) against a path of lines and arcs: at every reduction of the blur, at two scales,
// with rounded corners, a translucent paint, a shape cut by the canvas's edge, a mirroring scale, a
// global alpha, and corners too large to count as points. A stroked segment against the same line
// through a middle point: at many angles, widths, caps and blurs, at two scales, rotated, translucent
// and cut by the edge. The shadows fall below the shapes, where the two ways of filling the shape
// itself (worked out or rasterised, each within a level of Qt's) do not show.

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

// The two scenes' shadows (below SHADOW_DOWN) within a level of each other.
void expect_same_shadows(const std::function<void(Canvas2D&)>& worked_scene,
                         const std::function<void(Canvas2D&)>& drawn_scene, double scale) {
    const QImage worked = render(200, 2 * SHADOW_DOWN, worked_scene, scale, Qt::black);
    const QImage drawn = render(200, 2 * SHADOW_DOWN, drawn_scene, scale, Qt::black);
    const int below = static_cast<int>(SHADOW_DOWN * scale);
    const QRect shadows(0, below, worked.width(), worked.height() - below);
    EXPECT_LE(framework::testing::largest_channel_difference(worked.copy(shadows), drawn.copy(shadows)), 1);
}

TEST(ShadowShapes, a_boxs_shadow_worked_out_matches_the_drawn_one) {
    enum class As { FillRect, Rect, RoundRect };
    const struct {
        const char* name;
        As as;
        float x, y, w, h, radius;
        float blur;
        Colour paint;
        double scale = 1.0;
        bool mirrored = false;
        float global_alpha = 1.0f;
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
        {"at a global alpha", As::RoundRect, 60.3f, 40.7f, 30.4f, 50.2f, 3, 30, {200, 40, 90, 255}, 1.0, false, 0.45f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scene = [&](bool as_path) {
            return [&, as_path](Canvas2D& k) {
                if (c.mirrored) {
                    k.translate(200, 0);
                    k.scale(-1, 1);
                }
                k.set_global_alpha(c.global_alpha);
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
        expect_same_shadows(scene(false), scene(true), c.scale);
    }
}

TEST(ShadowShapes, a_segments_shadow_worked_out_matches_the_drawn_one) {
    const struct {
        const char* name;
        float x0, y0, x1, y1, width;
        LineCap cap;
        float blur;
        Colour paint;
        double scale = 1.0;
        float turn = 0;
    } cases[] = {
        {"across", 30.2f, 80.6f, 170.4f, 80.6f, 5, LineCap::Round, 24, {200, 40, 90, 255}},
        {"down", 100.3f, 20.4f, 100.3f, 180.7f, 5, LineCap::Round, 24, {200, 40, 90, 255}},
        {"slanted, small blur", 40.2f, 160.1f, 150.7f, 30.9f, 5, LineCap::Round, 12, {200, 40, 90, 255}},
        {"slanted", 40.2f, 160.1f, 150.7f, 30.9f, 5, LineCap::Round, 24, {200, 40, 90, 255}},
        {"slanted, wide blur", 40.2f, 160.1f, 150.7f, 30.9f, 5, LineCap::Round, 60, {200, 40, 90, 255}},
        {"steep, wide line, flat caps", 90.2f, 20.1f, 120.7f, 170.9f, 14, LineCap::Butt, 20, {200, 40, 90, 255}},
        {"square caps", 40.2f, 60.1f, 160.7f, 130.9f, 6, LineCap::Square, 30, {200, 40, 90, 255}},
        {"thin line", 40.2f, 60.1f, 160.7f, 130.9f, 1.5f, LineCap::Round, 20, {200, 40, 90, 255}},
        {"short line", 90.2f, 90.1f, 96.7f, 94.9f, 4, LineCap::Round, 20, {200, 40, 90, 255}},
        {"twice the scale", 30.2f, 40.1f, 90.7f, 95.9f, 5, LineCap::Round, 20, {200, 40, 90, 255}, 2.0},
        {"rotated", 40.2f, 60.1f, 160.7f, 130.9f, 5, LineCap::Round, 24, {200, 40, 90, 255}, 1.0, 0.4f},
        {"translucent paint", 40.2f, 160.1f, 150.7f, 30.9f, 5, LineCap::Round, 24, {200, 40, 90, 120}},
        {"cut by the canvas's edge", -40.2f, 60.1f, 60.7f, 10.9f, 5, LineCap::Round, 24, {200, 40, 90, 255}},
        {"round caps too wide for points", 40.2f, 60.1f, 160.7f, 130.9f, 16, LineCap::Round, 20, {200, 40, 90, 255}},
        {"a wide line, many points", 20.2f, 40.1f, 180.7f, 150.9f, 60, LineCap::Butt, 4, {200, 40, 90, 255}},
        // Summed from points, this one would take hours: it must be drawn like any other.
        {"two million pixels long", -1e6f, 60.1f, 1e6f, 61.9f, 1e5f, LineCap::Butt, 4, {200, 40, 90, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scene = [&](bool through_middle) {
            return [&, through_middle](Canvas2D& k) {
                k.translate(100, 100);
                k.rotate(c.turn);
                k.translate(-100, -100);
                k.set_shadow_colour(Colour{40, 60, 250, 230});
                k.set_shadow_blur(c.blur);
                k.set_shadow_offset(0, SHADOW_DOWN);
                k.set_stroke_style(c.paint);
                k.set_line_width(c.width);
                k.set_line_cap(c.cap);
                k.begin_path();
                k.move_to(c.x0, c.y0);
                if (through_middle)
                    k.line_to((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2);
                k.line_to(c.x1, c.y1);
                k.stroke();
            };
        };
        expect_same_shadows(scene(false), scene(true), c.scale);
    }
}

}  // namespace
}  // namespace framework::ui::canvas
