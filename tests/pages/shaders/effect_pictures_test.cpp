// The nine effects as pictures: one busy frame at a fixed clock and size, the five canvas effects replayed
// and the four shader effects rendered on the GL path, each against its expected PNG (reviewed once by
// eye) within a small per-channel tolerance.

#include "framework/testing/expected_image.h"
#include "framework/ui/canvas/gl_renderer.h"
#include "framework/ui/canvas/replay.h"
#include "pages/shaders/shader_sources.h"
#include "pages/shaders/visualiser_uniforms.h"
#include "pages/visuals/canvas_effects.h"
#include "pages/visuals/effect_inputs.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tolvex::pages::shaders {
namespace {

namespace canvas = framework::ui::canvas;
using settings::VisualEffect;

// Both drawing paths turn the same analysis frame and test brand into a QImage of this size, and
// the one test compares each result with a stored PNG. Nothing here depends on real audio or on
// the wall clock, so a difference comes from the drawing itself. A change to the size, the frame's
// arguments or the brand alters the pictures and calls for new PNGs.
constexpr int WIDTH = 240;
constexpr int HEIGHT = 160;
constexpr int TOLERANCE = 6;

std::filesystem::path expected(const std::string& name) {
    // TOLVEX_TEST_SOURCE_DIR must be set when the tests run, as the folder that contains tests/;
    // name includes the .png ending.
    return std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "tests/pages/shaders/expected" / name;
}

QImage canvas_picture(VisualEffect effect) {
    const visuals::AnalysisFrame frame = visuals::testing::busy_frame(512, 6, 72, 60);
    QImage image(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so without the fill anything the effect leaves
    // unpainted or translucent would vary from run to run.
    image.fill(Qt::black);
    QPainter painter(&image);
    canvas::replay(visuals::draw_effect({frame, effect, WIDTH, HEIGHT, visuals::testing::test_brand()}), painter);
    return image;
}

QImage shader_picture(VisualEffect effect) {
    canvas::GlRenderer* gl = canvas::GlRenderer::instance();
    // Without a GL renderer, or when the shader is refused, the result is a null image, which the
    // test reports as a failure under the effect's name.
    if (!gl)
        return {};
    const auto program = gl->compile(shader_source(effect));
    if (!program)
        return {};
    // The same arguments as in canvas_picture; keep the two in step so all effects show one
    // moment.
    const visuals::AnalysisFrame frame = visuals::testing::busy_frame(512, 6, 72, 60);
    std::vector<float> palette;
    // Flattens the stops into r, g, b, a runs scaled to 0..1, so a channel of 51 becomes 0.2.
    for (const auto& stop : visuals::testing::test_brand().stops) {
        const auto rgba = visuals::hsla_to_rgba(stop);
        for (const std::uint8_t channel : {rgba.r, rgba.g, rgba.b, rgba.a})
            palette.push_back(static_cast<float>(channel) / 255.0f);
    }
    const std::vector<canvas::GlUniform> uniforms{{"levels", levels_uniform(frame)},
                                                  {"wave", wave_uniform(frame)},
                                                  {"palette", palette},
                                                  {"bass", {frame.bass}},
                                                  {"mid", {frame.mid}},
                                                  {"high", {frame.high}},
                                                  {"beat", {frame.beat}},
                                                  {"travel", {frame.travel}}};
    // The time passed in is the frame's own clock, which keeps moving effects still.
    return gl->render(*program, QSize(WIDTH, HEIGHT), {float(WIDTH), float(HEIGHT), frame.clock, 1.0f, 0.0f}, uniforms);
}

TEST(EffectPictures, each_effect_matches_its_reviewed_picture) {
    const struct {
        VisualEffect effect;
        const char* name;
        bool shader;
    } cases[] = {
        {VisualEffect::Bars, "bars", false},
        {VisualEffect::Scope, "scope", false},
        {VisualEffect::Radial, "radial", false},
        {VisualEffect::Nebula, "nebula", false},
        {VisualEffect::Waterfall, "waterfall", false},
        {VisualEffect::Aurora, "aurora", true},
        {VisualEffect::Warp, "warp", true},
        {VisualEffect::Ribbons, "ribbons", true},
        {VisualEffect::Horizon, "horizon", true},
    };
    for (const auto& c : cases) {
        const QImage picture = c.shader ? shader_picture(c.effect) : canvas_picture(c.effect);
        // A missing picture ends the whole test, whereas a mismatch below is only noted, so one
        // run lists every effect that differs.
        ASSERT_FALSE(picture.isNull()) << c.name;
        const auto compared =
            framework::testing::compare_image_with_expected(picture, expected(std::string(c.name) + ".png"), TOLERANCE);
        // The streamed message is evaluated only on failure, which is exactly when compared holds
        // an error to read.
        EXPECT_TRUE(compared.has_value()) << c.name << ": " << compared.error();
    }
}

}  // namespace
}  // namespace tolvex::pages::shaders
