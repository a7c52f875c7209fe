// The shader effects drawn for real on the GL path: the prelude's brand sweep, spectrum and uv's
// orientation read back from a tiny test body, the four effect bodies compiling and drawing finite,
// varied pictures, the packed uniforms, and the cache that compiles once and warns once.

#include "framework/log/log.h"
#include "framework/reactive/runtime.h"
#include "framework/ui/canvas/gl_renderer.h"
#include "framework/ui/canvas/shader_view.h"
#include "pages/shaders/shader_cache.h"
#include "pages/shaders/shader_sources.h"
#include "pages/shaders/visualiser_uniforms.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace tolvex::pages::shaders {
namespace {

namespace canvas = framework::ui::canvas;
using settings::VisualEffect;

// from red-ish, via green-ish, to blue-ish (sRGB 0..1, alpha 1).
const std::vector<float> PALETTE{0.8f, 0.2f, 0.1f, 1.0f, 0.1f, 0.7f, 0.3f, 1.0f, 0.2f, 0.3f, 0.9f, 1.0f};

// Fixes every input except levels and wave, so pictures differ only by those two, the body and the
// time. The counts are in vec4s: 16 hold 64 levels and 32 hold 128 wave samples. A shorter vector
// is padded with zeros, so an empty one stands for silence.
std::vector<canvas::GlUniform> uniforms_with(std::vector<float> levels, std::vector<float> wave) {
    return {{"levels", pack_vec4_uniform(levels, 16)},
            {"wave", pack_vec4_uniform(wave, 32)},
            {"palette", PALETTE},
            {"bass", {0.5f}},
            {"mid", {0.4f}},
            {"high", {0.3f}},
            {"beat", {1.0f}},
            {"travel", {2.0f}}};
}

// Puts the prelude in front of the body, so the body only has to define shade(). On failure it
// returns a null image, which callers check before reading pixels. EXPECT with an early return is
// used because ASSERT can't be used in a function that returns a value.
QImage draw(const std::string& body, QSize pixels, const std::vector<canvas::GlUniform>& uniforms, float time = 1.5f) {
    canvas::GlRenderer* gl = canvas::GlRenderer::instance();
    EXPECT_NE(gl, nullptr) << canvas::GlRenderer::unavailable_reason();
    if (!gl)
        return {};
    const auto program = gl->compile(std::string(shader_prelude()) + body);
    EXPECT_TRUE(program.has_value()) << (program ? "" : program.error());
    if (!program)
        return {};
    return gl->render(*program, pixels, {float(pixels.width()), float(pixels.height()), time, 1.0f, 0.0f}, uniforms);
}

// Rounds to the nearest step rather than cutting off: 0.25 gives 63.75 and so 64.
int channel(float value) {
    return static_cast<int>(std::lround(value * 255.0f));
}

TEST(ShaderPrelude, brand_sweeps_to_and_fro_and_spectrum_ends_at_the_last_band) {
    // Pixel i shows one reading, back in sRGB: brand at 0, 0.5, 1 and 1.5, then spectrum(1).
    const std::string body = R"(
vec4 shade(vec2 uv) {
    int i = int(floor(uv.x * 5.0));
    float t = float(i) * 0.5;
    if (i < 4)
        return vec4(pow(brand(t), vec3(1.0 / 2.2)), 1.0);
    return vec4(spectrum(1.0), band(70), spectrum(0.0), 1.0);
}
)";
    std::vector<float> levels(64, 0.0f);
    levels[0] = 0.25f;
    // The neighbour of the last band differs clearly from it, so a reading one band short gives 51
    // instead of 153.
    levels[62] = 0.2f;
    levels[63] = 0.6f;
    // One pixel for each reading: the centre of pixel i has uv.x = (i + 0.5) / 5, so floor(uv.x *
    // 5) gives back i.
    const QImage image = draw(body, QSize(5, 1), uniforms_with(levels, {}));
    ASSERT_FALSE(image.isNull());
    const auto expect_colour = [&](int x, int palette_index) {
        const QColor c = image.pixelColor(x, 0);
        // Palette entries are four floats long, so index 2 starts at element 8: 0.2, 0.3, 0.9. The
        // tolerance of 2 leaves room for the trip out of sRGB and back.
        const float* p = &PALETTE[static_cast<std::size_t>(4 * palette_index)];
        EXPECT_NEAR(c.red(), channel(p[0]), 2) << x;
        EXPECT_NEAR(c.green(), channel(p[1]), 2) << x;
        EXPECT_NEAR(c.blue(), channel(p[2]), 2) << x;
    };
    expect_colour(0, 2);  // brand(0): "to"
    expect_colour(1, 1);  // brand(0.5): "via"
    expect_colour(2, 0);  // brand(1): "from"
    expect_colour(3, 1);  // brand(1.5): "via"
    const QColor spectrum = image.pixelColor(4, 0);
    EXPECT_NEAR(spectrum.red(), channel(0.6f), 1);    // spectrum(1) is band 63
    EXPECT_NEAR(spectrum.green(), channel(0.6f), 1);  // a band past the end reads the last
    EXPECT_NEAR(spectrum.blue(), channel(0.25f), 1);
}

TEST(ShaderPrelude, uv_runs_left_to_right_and_top_to_bottom) {
    // Values are taken at pixel centres, so the corners come close to 0 and 1 without reaching
    // them. Over 16 columns red runs from 1/32 (about 8) to 31/32 (about 247), and over 8 rows
    // green runs from 1/16 (about 16) to 15/16 (about 239). The bounds below sit just outside
    // these.
    const QImage image = draw("\nvec4 shade(vec2 uv) { return vec4(uv, 0.0, 1.0); }\n", QSize(16, 8), {});
    ASSERT_FALSE(image.isNull());
    const QColor top_left = image.pixelColor(0, 0);
    const QColor bottom_right = image.pixelColor(15, 7);
    EXPECT_LT(top_left.red(), 16);
    EXPECT_LT(top_left.green(), 32);
    EXPECT_GT(bottom_right.red(), 240);
    EXPECT_GT(bottom_right.green(), 224);
}

TEST(ShaderPrelude, output_is_clamped_and_premultiplied) {
    // Clamping comes first and gives 1, 0.5, 0 with alpha 0.5; multiplying by alpha then gives
    // 0.5, 0.25, 0, or bytes 128, 64 and 0. In the other order red would end at 255.
    const QImage image = draw("\nvec4 shade(vec2 uv) { return vec4(2.0, 0.5, -1.0, 0.5); }\n", QSize(2, 2), {});
    ASSERT_FALSE(image.isNull());
    // Read from memory because pixelColor() would undo the premultiplication that is being
    // checked.
    const QRgb raw = reinterpret_cast<const QRgb*>(image.constBits())[0];
    // RGBA8888 bytes in memory: r, g, b, a, premultiplied.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&raw);
    EXPECT_NEAR(bytes[0], 128, 1);
    EXPECT_NEAR(bytes[1], 64, 1);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_NEAR(bytes[3], 128, 1);
}

TEST(ShaderEffects, every_body_compiles_and_draws_a_varied_finite_picture) {
    std::vector<float> levels(64);
    std::vector<float> wave(128);
    // Levels stay within 0.2 to 0.8 and the wave within -0.7 to 0.7, uneven enough that an effect
    // has something to show.
    for (std::size_t i = 0; i < 64; ++i)
        levels[i] = 0.2f + 0.6f * std::fabs(std::sin(0.2f * static_cast<float>(i)));
    for (std::size_t i = 0; i < 128; ++i)
        wave[i] = 0.7f * std::sin(0.3f * static_cast<float>(i));
    for (const VisualEffect effect :
         {VisualEffect::Aurora, VisualEffect::Warp, VisualEffect::Ribbons, VisualEffect::Horizon}) {
        const QImage image = draw(std::string(shader_body(effect)), QSize(384, 256), uniforms_with(levels, wave));
        ASSERT_FALSE(image.isNull()) << shader_effect_name(effect);
        // For a person to look at: <name>.png beside the test program in the build tree (never in the
        // folder it happens to run from, which may be the repository).
        const std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        image.save(QString::fromStdString((beside / (std::string(shader_effect_name(effect)) + ".png")).string()));
        // The two start at opposite ends, so the first pixel sets both.
        int lightest = 0;
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Each effect must cover its whole area: one translucent pixel is a failure.
                EXPECT_EQ(c.alpha(), 255);
                lightest = std::max(lightest, c.lightness());
                darkest = std::min(darkest, c.lightness());
            }
        // A flat picture has a spread of 0, so this catches a body that compiles but draws a
        // single colour.
        EXPECT_GT(lightest - darkest, 40) << shader_effect_name(effect);
    }
}

TEST(ShaderUniforms, pack_levels_and_reduce_the_wave_to_chunk_means) {
    // The second argument counts vec4s, so 2 means eight floats: five values are filled up with
    // zeros, and a ninth is dropped.
    EXPECT_EQ(pack_vec4_uniform({1, 2, 3, 4, 5}, 2), (std::vector<float>{1, 2, 3, 4, 5, 0, 0, 0}));
    EXPECT_EQ(pack_vec4_uniform({1, 2, 3, 4, 5, 6, 7, 8, 9}, 2), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    visuals::AnalysisFrame frame;
    for (int i = 0; i < 100; ++i)
        frame.wave.push_back(0.01f * static_cast<float>(i + 1));
    // A wave shorter than 128 samples is passed through unaveraged: sample 99 is 0.01 * 100 = 1,
    // and the 28 places after it are zero.
    const auto hundred = wave_uniform(frame);
    ASSERT_EQ(hundred.size(), 128u);
    EXPECT_EQ(hundred[99], 1.0f);
    EXPECT_EQ(std::count(hundred.begin() + 100, hundred.end(), 0.0f), 28);
    // 512 samples make 128 chunks of four, and the first is the mean of 0, 1, 2 and 3, which is
    // 1.5.
    frame.wave.assign(512, 0.0f);
    for (int i = 0; i < 4; ++i)
        frame.wave[static_cast<std::size_t>(i)] = static_cast<float>(i);
    EXPECT_EQ(wave_uniform(frame)[0], 1.5f);
    frame.wave.clear();
    EXPECT_EQ(wave_uniform(frame), std::vector<float>(128, 0.0f));
    frame.levels.assign(64, 0.5f);
    EXPECT_EQ(levels_uniform(frame), std::vector<float>(64, 0.5f));
}

TEST(ShaderCache, compiles_each_effect_once_and_warns_once_for_a_refused_body) {
    framework::reactive::Runtime runtime;
    // The cache and its counter outlive a single test, so both start afresh here; the counts below
    // rely on it.
    reset_shader_cache_for_tests();
    framework::log::Capture log;
    ASSERT_NE(compiled_effect_shader(VisualEffect::Aurora), nullptr);
    // Bars is a canvas effect with no shader, so asking for it gives null and does not add to the
    // compile count.
    EXPECT_EQ(compiled_effect_shader(VisualEffect::Bars), nullptr);
    ASSERT_NE(compiled_effect_shader(VisualEffect::Aurora), nullptr);
    EXPECT_EQ(shader_compile_count(), 1u);

    override_shader_body_for_tests(VisualEffect::Horizon, "\nvec4 shade(vec2 uv) { return undefined_thing(uv); }\n");
    EXPECT_EQ(compiled_effect_shader(VisualEffect::Horizon), nullptr);
    // The refusal is remembered too: asking again neither compiles nor warns a second time. The
    // count of 2 below is Aurora plus this one attempt.
    EXPECT_EQ(compiled_effect_shader(VisualEffect::Horizon), nullptr);
    const auto warnings = log.records_of(SHADERS_LOG_TARGET);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].level, framework::log::Level::Warn);
    EXPECT_EQ(warnings[0].message.rfind("visualizer Horizon: ", 0), 0u) << warnings[0].message;
    // Something must follow the prefix, so the log gives a reason and not just the effect's name.
    EXPECT_GT(warnings[0].message.size(), std::string("visualizer Horizon: ").size());
    EXPECT_EQ(shader_compile_count(), 2u);
    override_shader_body_for_tests(VisualEffect::Horizon, "");
    // Drops the remembered refusal, which would otherwise reach later tests in the same process.
    reset_shader_cache_for_tests();
}

}  // namespace
}  // namespace tolvex::pages::shaders
