// Recorded drawings: the stable text dump of a whole scene, live numbers shown with their current
// value, and the caps that keep drawings fed from outside data bounded.

#include "framework/ui/canvas/drawing.h"

#include "canvas_support.h"
#include "framework/reactive/runtime.h"
#include "framework/reactive/signal.h"
#include "framework/testing/expected_file.h"
#include "framework/ui/canvas/canvas2d.h"
#include "framework/ui/canvas/limits.h"

#include <gtest/gtest.h>

#include <string>

namespace framework::ui::canvas {
namespace {

TEST(Drawing, dumps_the_test_scene_as_expected) {
    reactive::Runtime runtime;
    // The signal starts at 12.5, so the expected text file has to show the live number "pan" with
    // that value.
    auto pan = reactive::create_signal(12.5F);
    Canvas2D canvas;
    testing_support::record_test_scene(canvas, live_signal("pan", pan));
    const Drawing drawing = canvas.finish();
    // The streamed error() is evaluated only when the check fails, so it is not read from a result
    // that holds a value.
    const auto dump =
        framework::testing::compare_with_expected(drawing.dump(), testing_support::expected_file("test_scene.txt"));
    EXPECT_TRUE(dump.has_value()) << dump.error();
    EXPECT_EQ(canvas.size(), 0U) << "finish empties the recorder";
}

TEST(Drawing, shows_live_numbers_with_their_value_at_dump_time) {
    reactive::Runtime runtime;
    auto x = reactive::create_signal(3.0F);
    Canvas2D canvas;
    canvas.translate(live_signal("pan_x", x), 0);
    const Drawing drawing = canvas.finish();
    EXPECT_EQ(drawing.dump(), "translate @pan_x=3 0\n");
    // The drawing was finished before this change, yet the next dump shows -7.25: it keeps the
    // signal itself, not the 3 it held while recording.
    x.set(-7.25F);
    EXPECT_EQ(drawing.dump(), "translate @pan_x=-7.25 0\n");
    // The translate has two arguments, the live pan_x and a plain 0; only the first may be
    // visited, so the count is 1.
    int live = 0;
    drawing.for_each_live([&](const Number&) { ++live; });
    EXPECT_EQ(live, 1);
}

TEST(Drawing, records_nothing_for_an_invalid_font_or_gradient) {
    Canvas2D canvas;
    // A font needs at least a size and a family. Like the negative radius and the NaN coordinate
    // below, it is refused while recording, so not even a style command reaches the dump.
    canvas.set_font("bold");
    canvas.set_fill_style(Gradient::radial(0, 0, -1, 0, 0, 10));
    canvas.set_fill_style(Gradient::linear(0, 0, NAN, 1));
    EXPECT_EQ(canvas.finish().dump(), "");
}

TEST(Drawing, gradient_stops_stay_ordered_and_equal_offsets_keep_their_order) {
    Gradient g = Gradient::linear(0, 0, 10, 0);
    // Stops are added as 1, 0.5 red, 0.5 green, 0 and come out as 0, red, green, 1. The offsets
    // 1.5 and NaN are dropped, not clamped to an end.
    g.add_stop(1, Colour::from_rgba(0x0000ffff))
        .add_stop(0.5F, Colour::from_rgba(0xff0000ff))
        .add_stop(0.5F, Colour::from_rgba(0x00ff00ff))
        .add_stop(0, Colour::from_rgba(0x000000ff))
        .add_stop(1.5F, Colour::from_rgba(0xffffffff))
        .add_stop(NAN, Colour::from_rgba(0xffffffff));
    EXPECT_EQ(g.describe(), "linear(0 0, 10 0)[0 #000000ff, 0.5 #ff0000ff, 0.5 #00ff00ff, 1 #0000ffff]");
}

TEST(Drawing, drops_and_counts_commands_past_the_cap) {
    Canvas2D canvas;
    for (std::size_t i = 0; i < MAX_COMMANDS + 5; ++i)
        canvas.fill_rect(0, 0, 1, 1);
    const Drawing drawing = canvas.finish();
    EXPECT_EQ(drawing.size(), MAX_COMMANDS);
    EXPECT_EQ(drawing.dropped(), 5U);
}

TEST(Drawing, cuts_long_texts_on_a_character_boundary) {
    // The two bytes of é sit at indexes MAX_TEXT_BYTES - 1 and MAX_TEXT_BYTES. A plain cut at the
    // cap would keep half of it, so the whole character goes and only the a's remain.
    std::string text(MAX_TEXT_BYTES - 1, 'a');
    text += "é and more";  // é is two bytes: the cut falls in its middle
    Canvas2D canvas;
    canvas.fill_text(text, 0, 0);
    const Drawing drawing = canvas.finish();
    const auto& fill = std::get<command::FillText>(drawing.commands()[0]);
    EXPECT_EQ(fill.text.size(), MAX_TEXT_BYTES - 1);
}

TEST(Drawing, refuses_path_elements_and_image_addresses_past_their_caps) {
    Path2D path;
    for (std::size_t i = 0; i < MAX_PATH_ELEMENTS + 3; ++i)
        path.line_to(1, 1);
    EXPECT_EQ(path.elements().size(), MAX_PATH_ELEMENTS);
    EXPECT_EQ(path.dropped(), 3U);
    Canvas2D canvas;
    // The slash makes the address one byte longer than the cap. Unlike a long text it is not
    // shortened: the whole command is dropped and counted.
    canvas.draw_image("/" + std::string(MAX_IMAGE_ADDRESS_BYTES, 'a'), 0, 0, 1, 1);
    EXPECT_EQ(canvas.finish().dropped(), 1U);
}

}  // namespace
}  // namespace framework::ui::canvas
