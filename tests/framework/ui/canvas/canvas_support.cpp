/*
 * Turns canvas recordings into QImages that tests can compare pixel by pixel, and supplies two
 * recordings to draw. A drawing is recorded on a Canvas2D, closed with finish(), and then replayed
 * through a QPainter onto a premultiplied image. The whole and the strip replays begin from the
 * same size, format and black fill, so a difference between their results comes from the route
 * taken and not from the setup. The scene recorder leaves finish() to its caller.
 */
#include "canvas_support.h"

#include "framework/ui/canvas/replay.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

namespace framework::ui::canvas::testing_support {

QImage render(int w, int h, const std::function<void(Canvas2D&)>& draw, double scale, QColor background,
              ImageCache* images) {
    Canvas2D canvas;
    draw(canvas);
    const Drawing drawing = canvas.finish();
    // Width and height are cut to whole device pixels, not rounded: 101 units at scale 1.5 give
    // 151 pixels.
    QImage image(static_cast<int>(w * scale), static_cast<int>(h * scale), QImage::Format_ARGB32_Premultiplied);
    // The ratio has to be set before the painter opens, because the painter takes its scaling from
    // it. At scale 2 a point at (10, 10) then lands on device pixel (20, 20), which is the
    // position pixel() must be asked for.
    image.setDevicePixelRatio(scale);
    image.fill(background);
    QPainter painter(&image);
    replay(drawing, painter, images);
    painter.end();
    return image;
}

QImage replayed_whole(const Drawing& drawing, QSize size, const FoundImages& images) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    replay(drawing, painter, images);
    return image;
}

QImage replayed_in_strips(CanvasLayer& layer, const Drawing& drawing, QSize size, std::uint64_t revision,
                          const FoundImages& images) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    // The layer chooses the ReplayStart and the callback hands it on unchanged, so the layer
    // decides how its picture begins. The drawing and the images are captured by reference and
    // must stay alive and unchanged while the layer uses the callback.
    layer.paint(
        painter, QSizeF(size), revision,
        [&](QPainter& p, ReplayStart start) { return replay(drawing, p, images, start); }, ReplayThread::Pool);
    return image;
}

float glowing_wave_y(float j) {
    return 400.0F + 380.0F * std::sin(0.05F * j);
}

Drawing glowing_wave(LineJoin join) {
    Canvas2D c;
    c.set_line_cap(LineCap::Round);
    c.set_line_join(join);
    c.set_shadow_colour(Colour{120, 200, 255, 230});
    c.set_shadow_blur(34);
    c.set_line_width(4.6F);
    c.set_stroke_style(Colour{250, 160, 90, 255});
    c.begin_path();
    // The last point, j = 511, lies at x = 1200.85, so the line runs to the right edge of a canvas
    // 1200 wide.
    for (int j = 0; j < 512; ++j) {
        const float x = 2.35F * static_cast<float>(j);
        const float y = glowing_wave_y(static_cast<float>(j));
        if (j == 0)
            c.move_to(x, y);
        else
            c.line_to(x, y);
    }
    c.stroke();
    return c.finish();
}

QColor pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// The limit itself still passes: with tolerance 2, 238 matches 240 and 237 does not. Alpha counts
// like the other channels, and a tolerance of 0 demands equality.
bool near(QColor actual, QColor expected, int tolerance) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

std::string text_of(QColor c) {
    std::ostringstream out;
    out << "rgba(" << c.red() << ", " << c.green() << ", " << c.blue() << ", " << c.alpha() << ")";
    return out.str();
}

std::filesystem::path expected_file(const std::string& name) {
    // Without the variable the path is relative to the working directory. Whether the file exists
    // is not checked here.
    const char* source = std::getenv("TOLVEX_TEST_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "tests/framework/ui/canvas/expected" / name;
}

std::filesystem::path build_output_folder() {
    const char* binary = std::getenv("TOLVEX_TEST_BINARY_DIR");
    const auto folder = std::filesystem::path(binary ? binary : ".") / "tests/framework/ui/canvas";
    // Missing parent folders are made too, and an existing folder is left as it is. A failure
    // throws filesystem_error.
    std::filesystem::create_directories(folder);
    return folder;
}

// Squares are 8 pixels wide and the one at the origin is yellow: (0, 0) gives sum 0, (8, 0) gives
// 1 and is blue, (8, 8) gives 2 and is yellow again. Tests that crop the first 8 × 8 pixels rely
// on that yellow.
QImage test_scene_cover() {
    QImage cover(64, 64, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            cover.setPixelColor(x, y, ((x / 8 + y / 8) % 2 == 0) ? QColor(240, 200, 60) : QColor(40, 120, 200));
    return cover;
}

// Later sections paint over earlier ones, so their order is part of the picture. State set outside
// a save and restore pair carries on into the sections below.
void record_test_scene(Canvas2D& c, const Number& pan) {
    constexpr float TAU = 2.0F * std::numbers::pi_v<float>;
    constexpr float PI = std::numbers::pi_v<float>;

    // 1. Background: a vertical linear gradient.
    c.set_fill_style(Gradient::linear(0, 0, 0, 320)
                         .add_stop(0, Colour::from_rgba(0x1b2440ff))
                         .add_stop(1, Colour::from_rgba(0x3a1b4aff)));
    c.fill_rect(0, 0, 480, 320);

    // 2. A card with a blurred drop shadow.
    c.save();
    // The shadow is set inside the saved state, otherwise the pie and all later shapes would cast
    // it too.
    c.set_shadow_colour(Colour::from_rgba(0x0000008c));
    c.set_shadow_blur(28);
    c.set_shadow_offset(0, 14);
    c.set_fill_style(Colour::from_rgba(0x2b2b33ff));
    c.begin_path();
    c.round_rect(30, 30, 160, 160, 12);
    c.fill();
    c.restore();

    // 3. Inside the card: a clockwise quarter pie (top right) and a counter-clockwise arc the long way.
    c.set_fill_style(Colour::from_rgba(0xff8c1aff));
    c.begin_path();
    c.move_to(110, 110);
    // With y pointing down, -PI / 2 is the top and 0 the right. Starting at the centre and closing
    // the path turns the arc into a wedge.
    c.arc(110, 110, 60, -PI / 2, 0);
    c.close_path();
    c.fill();
    c.set_stroke_style(Colour::from_rgba(0x33d6ffff));
    c.set_line_width(6);
    c.set_line_cap(LineCap::Round);
    c.begin_path();
    // Going counter-clockwise from the right to the bottom passes over the top, so the arc spans
    // 270 degrees instead of 90.
    c.arc(110, 110, 70, 0, PI / 2, true);
    c.stroke();

    // 4. A platter: radial gradient disc, clipped conic sheen and a cropped cover in the middle.
    c.set_fill_style(Gradient::radial(330, 120, 30, 330, 120, 95)
                         .add_stop(0, Colour::from_rgba(0x5a5a5aff))
                         .add_stop(1, Colour::from_rgba(0x202020ff)));
    c.begin_path();
    c.arc(330, 120, 95, 0, TAU);
    c.fill();
    c.save();
    c.begin_path();
    c.arc(330, 120, 95, 0, TAU);
    c.clip();
    c.set_fill_style(Gradient::conic(-PI / 4, 330, 120)
                         .add_stop(0, Colour::from_rgba(0xffffff00))
                         .add_stop(0.08F, Colour::from_rgba(0x80e0ff66))
                         .add_stop(0.18F, Colour::from_rgba(0xffffff00))
                         .add_stop(0.5F, Colour::from_rgba(0xffffff00))
                         .add_stop(0.58F, Colour::from_rgba(0xff80e066))
                         .add_stop(0.68F, Colour::from_rgba(0xffffff00)));
    // The rectangle is the square around the disc (330 - 95 = 235, 120 - 95 = 25, side 190), and
    // the clip cuts its corners away.
    c.fill_rect(235, 25, 190, 190);
    c.restore();
    c.save();
    // Moving the origin to the platter's centre before rotating makes the cover turn about that
    // centre, which is why the circle and the destination are given around (0, 0).
    c.translate(330, 120);
    c.rotate(0.3F);
    c.begin_path();
    c.arc(0, 0, 32, 0, TAU);
    c.clip();
    // The crop drops one checker square on each side, and the remaining 48 pixels are stretched to
    // 64.
    c.draw_image(TEST_SCENE_IMAGE, {8, 8, 48, 48}, {-32, -32, 64, 64});
    c.restore();

    // 5. An even-odd ring.
    auto ring = std::make_shared<Path2D>();
    ring->arc(70, 272, 38, 0, TAU);
    // A new subpath begins where the inner circle starts (70 + 22 = 92), so no line joins the two
    // circles. Both run the same way round, so the hole depends on the even-odd rule; nonzero
    // winding would fill it.
    ring->move_to(92, 272);
    ring->arc(70, 272, 22, 0, TAU);
    c.set_fill_style(Colour::from_rgba(0x7cd67cff));
    c.fill(ring, FillRule::Evenodd);

    // 6. Additive glows: red, green and blue overlap into white.
    c.save();
    // Restoring afterwards ends the adding, which would otherwise brighten the badges and the
    // text.
    c.set_composite_operation(CompositeOperation::Lighter);
    const float glow[3][2] = {{200, 250}, {230, 250}, {215, 275}};
    const Colour colours[3] = {Colour::from_rgba(0xff0000ff), Colour::from_rgba(0x00ff00ff),
                               Colour::from_rgba(0x0000ffff)};
    for (int i = 0; i < 3; ++i) {
        c.set_fill_style(colours[i]);
        c.begin_path();
        c.arc(glow[i][0], glow[i][1], 28, 0, TAU);
        c.fill();
    }
    c.restore();

    // 7. A row of badges moved by the live pan offset, with round joins.
    c.save();
    // The Number itself is recorded, so the row can move at replay without recording the scene
    // again. The round caps set in section 3 still apply to this line.
    c.translate(pan, 0);
    c.set_stroke_style(Colour::from_rgba(0xffd24dff));
    c.set_line_width(8);
    c.set_line_join(LineJoin::Round);
    c.begin_path();
    c.move_to(280, 300);
    c.line_to(305, 255);
    c.line_to(330, 300);
    c.line_to(355, 255);
    c.stroke();
    c.restore();

    // 8. Text: a centred title under the card, and right-aligned outlined text at the top right.
    c.set_fill_style(Colour::from_rgba(0xffffffd9));
    c.set_font("600 13px system-ui");
    c.set_text_align(TextAlign::Center);
    c.set_text_baseline(TextBaseline::Middle);
    // x = 110 is the middle of the card (30 + 160 / 2), and 150 is the greatest width the text may
    // take.
    c.fill_text("Tolvex canvas", 110, 222, 150);
    c.set_font("italic 700 22px serif");
    c.set_text_align(TextAlign::Right);
    c.set_text_baseline(TextBaseline::Top);
    c.set_stroke_style(Colour::from_rgba(0xff80e0ff));
    c.set_line_width(1);
    c.stroke_text("Deck", 470, 228);
    c.fill_text("Deck", 470, 258);
}

}  // namespace framework::ui::canvas::testing_support
