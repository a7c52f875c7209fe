// The canvas effects as operation lists: each effect in silence and on a busy frame against its expected
// file, the empty drawing of a side of zero, the shader values drawing exactly the nebula, the silent
// bars' 2 px minimum, and the helpers the effects share (crop, artwork address, colours).

#include "pages/visuals/canvas_effects.h"

#include "framework/testing/expected_file.h"
#include "pages/visuals/artwork.h"
#include "pages/visuals/effect_inputs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tolvex::pages::visuals {
namespace {

using testing::busy_frame;
using testing::silent_frame;
using testing::test_brand;

// The test run must set TOLVEX_TEST_SOURCE_DIR to the root of the source tree: the value goes
// straight from getenv into the path, with no fallback.
std::filesystem::path expected(const std::string& name) {
    return std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "tests/pages/visuals/expected" / name;
}

// The default side lengths are the ones every expected file was drawn at, so changing them here
// means renewing those files.
std::string dump(const AnalysisFrame& frame, VisualEffect effect, float w = 640, float h = 360,
                 std::optional<std::string> artwork = std::nullopt, std::optional<CropRect> crop = std::nullopt) {
    return draw_effect({frame, effect, w, h, test_brand(), std::move(artwork), crop}).dump();
}

TEST(CanvasEffects, each_effect_draws_its_expected_operations) {
    struct Case {
        VisualEffect effect;
        const char* name;
    };
    // Only these five values have files of their own. The shader values are compared with the
    // nebula's drawing further down, so a new effect with its own operations needs a row here and
    // two files, such as bars_silent.txt and bars_busy.txt.
    const Case cases[] = {
        {VisualEffect::Bars, "bars"},     {VisualEffect::Scope, "scope"},         {VisualEffect::Radial, "radial"},
        {VisualEffect::Nebula, "nebula"}, {VisualEffect::Waterfall, "waterfall"},
    };
    for (const Case& c : cases) {
        for (const bool busy : {false, true}) {
            const std::string file = std::string(c.name) + (busy ? "_busy.txt" : "_silent.txt");
            const auto compared = framework::testing::compare_with_expected(
                dump(busy ? busy_frame() : silent_frame(), c.effect), expected(file));
            // The streamed part is evaluated only when the expectation fails, so error() is not
            // called on a comparison that succeeded.
            EXPECT_TRUE(compared.has_value()) << file << ": " << compared.error();
        }
    }
}

TEST(CanvasEffects, the_radial_disc_shows_the_artwork_cropped_once_measured) {
    const std::string address = "file:///covers/a.jpg";
    // Without a crop the image must still be drawn, so this half only looks for the operation; the
    // exact drawing is compared below, with the crop given.
    const std::string uncropped = dump(silent_frame(), VisualEffect::Radial, 640, 360, address);
    EXPECT_NE(uncropped.find("draw_image"), std::string::npos);
    const std::string cropped = dump(silent_frame(), VisualEffect::Radial, 640, 360, address, CropRect{10, 0, 80, 80});
    const auto compared = framework::testing::compare_with_expected(cropped, expected("radial_artwork.txt"));
    EXPECT_TRUE(compared.has_value()) << compared.error();
}

TEST(CanvasEffects, a_side_of_zero_draws_nothing_and_shader_values_draw_the_nebula) {
    // Zero width, zero height and a negative width each give an empty list. Only the first pair
    // names its type, and the element type of the whole list is deduced from it.
    for (const auto& [w, h] : {std::pair{0.0f, 300.0f}, {300.0f, 0.0f}, {-5.0f, 300.0f}})
        EXPECT_TRUE(draw_effect({busy_frame(), VisualEffect::Bars, w, h, test_brand()}).empty()) << w << "x" << h;
    // Two live drawings are compared here, not a file, so a deliberate change to the nebula needs
    // new nebula files but no change to this test.
    const std::string nebula = dump(busy_frame(), VisualEffect::Nebula);
    for (const VisualEffect effect :
         {VisualEffect::Aurora, VisualEffect::Warp, VisualEffect::Ribbons, VisualEffect::Horizon})
        EXPECT_EQ(dump(busy_frame(), effect), nebula) << static_cast<int>(effect);
}

TEST(CanvasEffects, silent_bars_stand_at_two_pixels_and_a_narrow_stage_keeps_one_pixel_bars) {
    const auto drawing = draw_effect({silent_frame(), VisualEffect::Bars, 150, 100, test_brand()});
    // Baseline 66 px: each bar is a 2 px round rect from 64 to 66, 1 px wide at 2 + 3k.
    const std::string text = drawing.dump();
    // The search is for part of the text, so an operation may carry more operands after these. A
    // failure prints only the first 2000 characters of the drawing.
    EXPECT_NE(text.find("round_rect 2 64 1 2"), std::string::npos) << text.substr(0, 2000);
    // 191 is 2 + 3 * 63, the bar with k = 63. It lies beyond the 150 px stage: the bars keep their
    // 1 px width and 3 px step and are not squeezed to fit.
    EXPECT_NE(text.find("round_rect 191 64 1 2"), std::string::npos);
    // Caps 7 px above the baseline.
    EXPECT_NE(text.find("fill_rect 2 59 1 2.5"), std::string::npos);
}

TEST(CoverCrop, covers_the_target_centred_without_thumbnail_bands) {
    struct Case {
        const char* url;
        float width, height, target_width, target_height;
        std::optional<CropRect> crop;
    };
    // The targets that have an area are square, so the crop is the largest centred square: 1000 x
    // 500 gives x = (1000 - 500) / 2 = 250. The 480 x 360 thumbnail first loses its bands: 480 * 9
    // / 16 = 270 rows remain, from y = (360 - 270) / 2 = 45, and x = (480 - 270) / 2 = 105. The
    // same size from another host keeps all 360 rows, so x = 60. A zero side of picture or target
    // gives no crop.
    const Case cases[] = {
        {"file:///a.jpg", 1000, 500, 10, 10, CropRect{250, 0, 500, 500}},
        {"file:///a.jpg", 500, 1000, 10, 10, CropRect{0, 250, 500, 500}},
        {"https://i.ytimg.com/vi/x/hqdefault.jpg", 480, 360, 10, 10, CropRect{105, 45, 270, 270}},
        {"https://example.com/x.jpg", 480, 360, 10, 10, CropRect{60, 0, 360, 360}},
        {"https://i.ytimg.com/vi/x/a.jpg", 340, 250, 10, 10, CropRect{45, 0, 250, 250}},
        {"file:///a.jpg", 1000, 500, 0, 10, std::nullopt},
        {"file:///a.jpg", 1000, 500, 10, 0, std::nullopt},
        {"file:///a.jpg", 0, 500, 10, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        const ArtworkImage image{c.url, c.width, c.height};
        EXPECT_EQ(cover_crop_of(image, c.url, c.target_width, c.target_height), c.crop) << c.url << " " << c.width;
    }
    // A measurement counts only for the address it was made from, so the size of the previous
    // cover is not applied to the next one.
    EXPECT_EQ(cover_crop_of(ArtworkImage{"file:///a.jpg", 100, 100}, "file:///b.jpg", 10, 10), std::nullopt);
    EXPECT_EQ(cover_crop_of(std::nullopt, "file:///a.jpg", 10, 10), std::nullopt);
}

TEST(ArtworkAddress, a_local_path_becomes_a_file_address) {
    EXPECT_EQ(artwork_url_of("/music/cover.jpg"), "file:///music/cover.jpg");
    // The prefix is put before the path as it stands, backslashes included. The Unix path above
    // shows three slashes only because it begins with one itself.
    EXPECT_EQ(artwork_url_of("C:\\Music\\a.jpg"), "file://C:\\Music\\a.jpg");
    EXPECT_EQ(artwork_url_of("https://x.org/a.png"), "https://x.org/a.png");
    EXPECT_EQ(artwork_url_of(std::nullopt), std::nullopt);
}

TEST(BrandColours, hsla_converts_to_rounded_bytes) {
    struct Case {
        Hsla colour;
        const char* hex;
    };
    // Bytes are rounded, not cut: 0.03 * 255 = 7.65 becomes 08, where cutting would give 07. A hue
    // below zero wraps by a whole turn, so -0.65 gives the same green as 0.35.
    const Case cases[] = {
        {{0, 0, 0.1f, 1}, "#1a1a1aff"},         {{0.35f, 0.8f, 0.5f, 1}, "#19e62eff"},
        {{0.12f, 0.9f, 0.55f, 1}, "#f4ba25ff"}, {{0, 0.9f, 0.55f, 1}, "#f42525ff"},
        {{-0.65f, 0.8f, 0.5f, 1}, "#19e62eff"}, {{0, 0, 0.03f, 1}, "#080808ff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(visuals::hsla_to_rgba(c.colour).hex(), c.hex) << c.hex;
}

TEST(BrandColours, the_gradient_goes_to_and_fro_the_short_way_round) {
    const BrandStops brand{
        {Hsla{350.0f / 360.0f, 0.85f, 0.5f, 1}, Hsla{10.0f / 360.0f, 0.85f, 0.5f, 1}, Hsla{0.5f, 0.425f, 0.5f, 1}}};
    struct Case {
        float t;
        float hue_degrees;
    };
    // The stops sit at t = 0, 0.5 and 1. Halfway between 350 and 10 degrees is 0, not 180, because
    // the hue crosses the turn. Outside 0 to 1 the path runs back: 1.5 equals 0.5, 2 equals 0, and
    // -0.5 equals 0.5.
    const Case cases[] = {{0, 350}, {0.25f, 0}, {0.5f, 10}, {1, 180}, {1.5f, 10}, {2, 350}, {-0.5f, 10}};
    for (const Case& c : cases) {
        const Hsla colour = brand_gradient_colour(brand, c.t, 1.0f, 0.4f, 0.5f);
        const float degrees = colour.h * 360.0f;
        // Adding a turn before fmod lets a hue returned as -10 degrees count as 350.
        EXPECT_NEAR(std::fmod(degrees + 360.0f, 360.0f), c.hue_degrees, 0.01f) << c.t;
        // Lightness and alpha come from the arguments; the stops' own 0.5 and 1 play no part.
        EXPECT_EQ(colour.l, 0.4f);
        EXPECT_EQ(colour.a, 0.5f);
    }
    // Saturation: the stops' own, scaled by s / 0.85 at most 1; "to" has half of it.
    EXPECT_FLOAT_EQ(brand_gradient_colour(brand, 1.0f, 0.8f, 0.5f, 1).s, 0.4f);
    // The scale is 0.8 / 0.85, so the first stop's 0.85 becomes 0.8 and the last stop's 0.425
    // becomes 0.4.
    EXPECT_FLOAT_EQ(brand_gradient_colour(brand, 0.0f, 0.8f, 0.5f, 1).s, 0.8f);
    // Lightness and alpha above one are held at one.
    EXPECT_EQ(brand_gradient_colour(brand, 0.0f, 1.0f, 1.5f, 2.0f).l, 1.0f);
    EXPECT_EQ(brand_gradient_colour(brand, 0.0f, 1.0f, 1.5f, 2.0f).a, 1.0f);
}

TEST(BrandColours, a_stop_past_one_sits_at_one_and_equal_offsets_keep_their_order) {
    auto gradient = framework::ui::canvas::Gradient::linear(0, 0, 1, 0);
    // The stops are added out of order on purpose: black at 1.5, white at 1, then grey at 0. The
    // result must be grey, black, white.
    gradient = add_gradient_stop(gradient, 1.5f, {0, 0, 0, 1});
    gradient = add_gradient_stop(gradient, 1.0f, {0, 0, 1, 1});
    gradient = add_gradient_stop(gradient, 0.0f, {0, 0, 0.5f, 1});
    ASSERT_EQ(gradient.stops().size(), 3u);
    EXPECT_EQ(gradient.stops()[0].offset, 0.0f);
    // Black and white share offset 1 after the clamp, so only the colours can show that the one
    // added first stays first.
    EXPECT_EQ(gradient.stops()[1].colour.hex(), "#000000ff");
    EXPECT_EQ(gradient.stops()[2].colour.hex(), "#ffffffff");
    EXPECT_EQ(gradient.stops()[2].offset, 1.0f);
}

TEST(BrandColours, reads_a_colour_back_into_hue_and_saturation) {
    // Going there and back checks the bytes and leaves the exact hue free, so small float
    // differences do not matter.
    const Hsla colour = rgba_to_hsla(framework::ui::Rgba::from_rgb(0x7C3AED));
    EXPECT_EQ(visuals::hsla_to_rgba(colour).hex(), "#7c3aedff");
}

}  // namespace
}  // namespace tolvex::pages::visuals
