// The deck's drawing as an operation list: a fixed deck against its expected file, nothing without a
// size, the counts of dots, grooves and meter segments, the beat ring's threshold and the lit segments.

#include "pages/dj/deck_drawing.h"

#include "framework/testing/expected_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace tolvex::pages::dj {
namespace {

namespace canvas = framework::ui::canvas;
using visuals::Hsla;

visuals::BrandStops deck_test_brand() {
    return {{Hsla{0.75f, 0.8f, 0.6f, 1.0f}, Hsla{0.9f, 0.7f, 0.55f, 1.0f}, Hsla{0.05f, 0.85f, 0.6f, 1.0f}}};
}

std::string deck_dump(const deck::DeckState& state, const visuals::AnalysisFrame& frame, const deck::DeckGeometry& g,
                      std::optional<std::string> artwork = std::nullopt,
                      std::optional<visuals::CropRect> crop = std::nullopt) {
    canvas::Canvas2D c;
    draw_deck_with(c, {state, frame, g, std::move(artwork), "Title", deck_test_brand(), crop, crop});
    return c.finish().dump();
}

std::size_t count_lines(const std::string& text, const std::string& prefix) {
    std::istringstream lines(text);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.starts_with(prefix) ? 1 : 0;
    return count;
}

visuals::AnalysisFrame frame_with(float mean, float beat) {
    visuals::AnalysisFrame frame;
    frame.levels.assign(64, mean);
    frame.beat = beat;
    return frame;
}

std::filesystem::path deck_expected(const std::string& name) {
    return std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "tests/pages/dj/expected" / name;
}

TEST(DeckDrawing, a_fixed_deck_draws_its_expected_operations) {
    deck::DeckState state;
    state.platter_angle = 0.5f;
    state.play_seconds = 2.0f;
    state.arm_angle = 2.0f;
    state.arm_phase = deck::ArmPhase::OnRecord;
    const deck::DeckGeometry g = deck::deck_geometry_for(1136, 668);
    const std::string plain = deck_dump(state, frame_with(0.15f, 0.5f), g);
    auto compared = framework::testing::compare_with_expected(plain, deck_expected("deck_plain.txt"));
    EXPECT_TRUE(compared.has_value()) << compared.error();
    const std::string art =
        deck_dump(state, frame_with(0.0f, 0.0f), g, "file:///covers/a.png", visuals::CropRect{10, 0, 80, 80});
    compared = framework::testing::compare_with_expected(art, deck_expected("deck_artwork.txt"));
    EXPECT_TRUE(compared.has_value()) << compared.error();
}

TEST(DeckDrawing, no_size_draws_nothing) {
    EXPECT_EQ(deck_dump({}, frame_with(0.5f, 1.0f), deck::DeckGeometry{}), "");
}

TEST(DeckDrawing, counts_and_thresholds) {
    const deck::DeckGeometry g = deck::deck_geometry_for(1200, 800);
    const std::string quiet = deck_dump({}, frame_with(0.15f, 0.05f), g);
    // 90 strobe dots and 12 meter segments are each a fill_rect with its own paint; 34 grooves, the record
    // clip and the platter are arcs.
    EXPECT_EQ(count_lines(quiet, "fill_style #d9d9d98c"), 90u);
    EXPECT_EQ(count_lines(quiet, "stroke_style #ffffff0b"), 17u);
    EXPECT_EQ(count_lines(quiet, "stroke_style #ffffff05"), 17u);
    // A mean of 0.15 (level 0.27) lights segments 0 to 2 only.
    EXPECT_EQ(count_lines(quiet, "fill_style #19e62eff"), 3u);
    EXPECT_EQ(count_lines(quiet, "fill_style #ffffff12"), 9u);
    EXPECT_EQ(count_lines(quiet, "line_width 3"), 0u);
    const std::string beat = deck_dump({}, frame_with(0.15f, 0.051f), g);
    EXPECT_EQ(count_lines(beat, "line_width 3"), 1u);
    // The arm's shadow: far and soft off the record.
    EXPECT_EQ(count_lines(quiet, "shadow_blur 16"), 2u);  // the record disc and the lifted arm
}

TEST(DeckDrawing, hsla_to_rgba_table) {
    struct Case {
        Hsla colour;
        const char* hex;
    };
    const Case cases[] = {
        {{0, 0, 0.1f, 1}, "#1a1a1aff"},         {{0.35f, 0.8f, 0.5f, 1}, "#19e62eff"},
        {{0.12f, 0.9f, 0.55f, 1}, "#f4ba25ff"}, {{0, 0.9f, 0.55f, 1}, "#f42525ff"},
        {{0, 0, 0.03f, 1}, "#080808ff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(visuals::hsla_to_rgba(c.colour).hex(), c.hex);
}

}  // namespace
}  // namespace tolvex::pages::dj
