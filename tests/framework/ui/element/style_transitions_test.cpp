// Style transitions: a restyle whose new style carries a transition moves the named painted properties
// (colours, opacity, transform) on the animation clock, while the computed style, layout and dumps hold
// the new value at once; the property list picks what moves; a move replaced midway starts from what
// shows; reduced motion shows changes at once; text paints with a moving ancestor's colour; an element
// disposed while moving leaves nothing running.

#include "framework/ui/element/style_transitions.h"

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::testing::by_test_id;
using framework::testing::Harness;
using namespace std::chrono_literals;

constexpr Rgba BLACK = Rgba::from_rgb(0x000000);
constexpr Rgba WHITE = Rgba::from_rgb(0xffffff);

// The control points (0, 0) and (1, 1) make the curve a straight line, so progress is simply
// elapsed time over duration. That lets the tests below work out the expected midpoints by hand:
// 100 ms of 200 is one half.
TransitionData linear(std::vector<std::string> properties, float duration_ms, float delay_ms = 0) {
    TransitionData data;
    data.properties = std::move(properties);
    data.duration_ms = duration_ms;
    data.delay_ms = delay_ms;
    data.bezier[0] = 0;
    data.bezier[1] = 0;
    data.bezier[2] = 1;
    data.bezier[3] = 1;
    return data;
}

TEST(StyleTransitions, a_colour_moves_on_the_clock_while_the_computed_style_changes_at_once) {
    Harness h({.width = 200, .height = 100});
    h.animations();
    auto lit = reactive::create_signal(false);
    h.mount([&] {
        // The swatch covers the left half of a white backdrop, so the pixel at (50, 50) is its
        // centre.
        return box(style().size(200, 100).background(WHITE))
            .child(box(style()
                           .size(100, 100)
                           .background(BLACK)
                           .transition(linear({"background-color"}, 200, 40))
                           .when([=] { return lit.get(); }, style().background(WHITE)))
                       .test_id("swatch"));
    });
    const Element swatch = h.find(by_test_id("swatch"));
    EXPECT_EQ(h.pixel(50, 50), QColor(0, 0, 0));

    lit.set(true);
    h.settle();
    EXPECT_EQ(h.style_of(swatch).background, WHITE);  // the style itself is the new one at once
    // The computed style has the new value already, while the painted one still holds the old: the
    // two are kept apart for the length of the move.
    EXPECT_EQ(painted_style_of(swatch.id()).background, BLACK);
    // 30 ms of the 40 ms delay, so the pixel must not have started to change.
    h.advance(30ms);  // still in the delay
    EXPECT_EQ(h.pixel(50, 50), QColor(0, 0, 0));

    // Despite the name, this is the count of restyles; layout is checked through the frame's own
    // flag.
    const auto layouts = h.counters().restyles;
    // 140 ms have now passed; less the delay of 40, that is 100 of 200 ms. An even mix of black
    // and white has a red of about 127, and the bounds of 70 and 190 leave room around it.
    h.advance(110ms);  // about halfway through the move
    EXPECT_FALSE(h.window().last_frame().laid_out);
    EXPECT_EQ(h.counters().restyles, layouts);
    const int partway = h.pixel(50, 50).red();
    EXPECT_GT(partway, 70);
    EXPECT_LT(partway, 190);
    EXPECT_TRUE(has_running_style_transitions(swatch.id()));

    // 340 ms in all, past the end at 40 + 200 = 240, so the colour must be exactly the target.
    h.advance(200ms);
    EXPECT_EQ(h.pixel(50, 50), QColor(255, 255, 255));
    EXPECT_FALSE(has_running_style_transitions(swatch.id()));
    // The clock must have let go of the move too, not just the element.
    EXPECT_EQ(animation::AnimationClock::current().running_count(), 0u);
}

// Which property lists move which change: one row per list and changed property.
enum class Changed { Background, BorderColour, Opacity, TranslateX };

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores. The last field is the expected answer: whether the changed property moves or jumps.
struct SelectCase {
    const char* name;
    std::vector<std::string> properties;
    Changed changed;
    bool moves;
};

// The group name "colors" is tried on the background and the border, and against the opacity,
// which it must leave alone. The last row puts the matching name second, so reading just the first
// entry of a list would fail.
const SelectCase SELECT_CASES[] = {
    {"all_moves_the_opacity", {"all"}, Changed::Opacity, true},
    {"colors_moves_the_background", {"colors"}, Changed::Background, true},
    {"colors_moves_a_border_colour", {"colors"}, Changed::BorderColour, true},
    {"colors_leaves_the_opacity_alone", {"colors"}, Changed::Opacity, false},
    {"opacity_leaves_the_background_alone", {"opacity"}, Changed::Background, false},
    {"transform_moves_a_translation", {"transform"}, Changed::TranslateX, true},
    {"background_color_leaves_a_border_colour_alone", {"background-color"}, Changed::BorderColour, false},
    {"border_color_moves_a_border_colour", {"border-color"}, Changed::BorderColour, true},
    {"a_later_list_naming_it_moves_it", {"opacity", "background-color"}, Changed::Background, true},
};

class StyleTransitionSelect : public ::testing::TestWithParam<SelectCase> {};

TEST_P(StyleTransitionSelect, moves_only_the_properties_its_list_names) {
    const SelectCase& row = GetParam();
    Harness h({.width = 200, .height = 100});
    h.animations();
    auto on = reactive::create_signal(false);
    // Holds only the one property under test, so a running move can't come from some other change.
    Style after;
    switch (row.changed) {
        case Changed::Background:
            after.background(WHITE);
            break;
        case Changed::BorderColour:
            after.border_colour(WHITE);
            break;
        case Changed::Opacity:
            after.opacity(0.0f);
            break;
        case Changed::TranslateX:
            after.translate_x(40.0f);
            break;
    }
    h.mount([&] {
        return box(style()
                       .size(50, 50)
                       .border(2, BLACK)
                       .background(BLACK)
                       .transition(linear(row.properties, 200))
                       .when([=] { return on.get(); }, after))
            .test_id("box");
    });
    const Element element = h.find(by_test_id("box"));
    on.set(true);
    h.settle();
    // Half of the 200 ms, so a moving property can't have arrived yet: the opacity is near 0.5 on
    // its way to 0, and the translation near 20 on its way to 40.
    h.advance(100ms);
    EXPECT_EQ(has_running_style_transitions(element.id()), row.moves);
    const ComputedStyle& shown = painted_style_of(element.id());
    const ComputedStyle& target = h.style_of(element);
    // Whether the painted value already equals the computed one. A property outside the list gets
    // there at once, a listed one doesn't, so this must be the opposite of the row's expected
    // answer.
    bool at_target = false;
    switch (row.changed) {
        case Changed::Background:
            at_target = shown.background == target.background;
            break;
        case Changed::BorderColour:
            // Border colours are held per edge; the change sets one colour, and the top edge is
            // the sample.
            at_target = shown.border_colour[layout::Edge::Top] == target.border_colour[layout::Edge::Top];
            break;
        case Changed::Opacity:
            at_target = shown.opacity == target.opacity;
            break;
        case Changed::TranslateX:
            at_target = shown.translate_x == target.translate_x;
            break;
    }
    EXPECT_EQ(at_target, !row.moves);
    // 300 ms in all, past the duration, so nothing may be left running whichever way the row went.
    h.advance(200ms);
    EXPECT_FALSE(has_running_style_transitions(element.id()));
}

// Names each case after its row instead of its index, so a failure says which list and property it
// was.
INSTANTIATE_TEST_SUITE_P(StyleTransitions, StyleTransitionSelect, ::testing::ValuesIn(SELECT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StyleTransitions, a_move_replaced_midway_starts_from_the_value_shown) {
    Harness h({.width = 200, .height = 100});
    h.animations();
    auto faded = reactive::create_signal(false);
    h.mount([&] {
        return box(style()
                       .size(50, 50)
                       .background(BLACK)
                       .transition(linear({"opacity"}, 200))
                       .when([=] { return faded.get(); }, style().opacity(0.0f)))
            .test_id("box");
    });
    const Element element = h.find(by_test_id("box"));
    faded.set(true);
    h.settle();
    h.advance(100ms);
    // Halfway from 1 to 0 on a straight line, so about 0.5. The value is kept because the reversed
    // move has to start from it.
    const float midway = painted_style_of(element.id()).opacity;
    EXPECT_GT(midway, 0.3f);
    EXPECT_LT(midway, 0.7f);

    // Back to 1 before the end: it turns round where it is, with no jump to either end.
    faded.set(false);
    h.settle();
    // No time has passed since the reversal, so the painted opacity must still be where it was.
    // Starting from the old target would show 0, and skipping the move would show 1.
    EXPECT_NEAR(painted_style_of(element.id()).opacity, midway, 0.02f);
    h.advance(50ms);
    // Strictly between the turning point and 1: the opacity has turned round, and it climbs
    // instead of snapping.
    const float rising = painted_style_of(element.id()).opacity;
    EXPECT_GT(rising, midway);
    EXPECT_LT(rising, 1.0f);
    // 300 ms after the reversal, longer than the 200 ms move, so the end value must be exact.
    h.advance(250ms);
    EXPECT_EQ(painted_style_of(element.id()).opacity, 1.0f);
    EXPECT_FALSE(has_running_style_transitions(element.id()));
}

TEST(StyleTransitions, reduced_motion_shows_a_change_at_once) {
    Harness h({.width = 200, .height = 100});
    // Set before the mount. The clock isn't advanced in this test, so the new values have to show
    // right after the settle.
    h.set_reduced_motion(true);
    auto lit = reactive::create_signal(false);
    h.mount([&] {
        // The list is "all", so both the background and the opacity would move if motion weren't
        // reduced.
        return box(style()
                       .size(50, 50)
                       .background(BLACK)
                       .transition(linear({"all"}, 200))
                       .when([=] { return lit.get(); }, style().background(WHITE).opacity(0.5f)))
            .test_id("box");
    });
    const Element element = h.find(by_test_id("box"));
    lit.set(true);
    h.settle();
    EXPECT_FALSE(has_running_style_transitions(element.id()));
    EXPECT_EQ(painted_style_of(element.id()).background, WHITE);
    EXPECT_EQ(painted_style_of(element.id()).opacity, 0.5f);
}

TEST(StyleTransitions, text_paints_with_the_colour_its_ancestor_shows) {
    Harness h({.width = 200, .height = 100});
    h.animations();
    auto lit = reactive::create_signal(false);
    h.mount([&] {
        // Colour and transition sit on the row alone. The label is two levels down, beneath a
        // plain box, and has no colour of its own, so what it paints must be found through its
        // ancestors.
        return box(style()
                       .colour(BLACK)
                       .transition(linear({"color"}, 200))
                       .when([=] { return lit.get(); }, style().colour(WHITE)))
            .test_id("row")
            .child(box().child(text(std::string("Title")).test_id("label")));
    });
    auto& store = ElementStore::current();
    const ElementNode& label = store.node(h.find(by_test_id("label")).id());
    lit.set(true);
    h.settle();
    h.advance(100ms);
    // The inherited computed colour is white at once, so painting from it directly would make the
    // text jump while its ancestor is still moving.
    EXPECT_EQ(label.computed.colour, WHITE);
    const Rgba shown = painted_text_colour(store, label);
    // Channels run from 0 to 1 here, and halfway from black to white lies well inside these
    // bounds.
    EXPECT_GT(shown.r, 0.2f);
    EXPECT_LT(shown.r, 0.8f);
    h.advance(200ms);
    EXPECT_EQ(painted_text_colour(store, label), WHITE);
}

TEST(StyleTransitions, an_element_disposed_while_moving_leaves_nothing_running) {
    Harness h({.width = 200, .height = 100});
    h.animations();
    // Two signals: one starts the move, the other takes the element away while it is under way.
    auto lit = reactive::create_signal(false);
    auto shown = reactive::create_signal(true);
    h.mount([&] {
        return box().child(
            show_when([=] { return shown.get(); },
                      [=] {
                          return box(style()
                                         .size(50, 50)
                                         .colour(BLACK)
                                         .background(BLACK)
                                         .transition(linear({"all"}, 200))
                                         .when([=] { return lit.get(); }, style().colour(WHITE).background(WHITE)))
                              .test_id("box");
                      }));
    });
    lit.set(true);
    h.settle();
    h.advance(50ms);
    // Guards the check below: a count of zero after disposal means something only if a move was
    // running before it.
    EXPECT_GT(animation::AnimationClock::current().running_count(), 0u);
    shown.set(false);
    h.settle();
    // Steps past the time the move would have ended, so a move that outlived its element would be
    // ticked here.
    h.advance(300ms);
    EXPECT_EQ(animation::AnimationClock::current().running_count(), 0u);
    // An idle clock must not keep asking for frames either, or the window would go on waking with
    // nothing to draw.
    EXPECT_FALSE(h.animations().is_frame_pending());
}

}  // namespace
