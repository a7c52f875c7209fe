// Button looks through the harness's computed styles: each look at every size, square or pill, at rest,
// hovered and pressed, in the light and the dark appearance of the built-in theme; the fallbacks of a
// theme that lacks the kit's tokens; the pressed shrink only without reduced motion at build time; the
// disabled look with its focus ring; a theme switch under a brand button.

#include "kit/controls/button_style.h"

#include "kit/controls/motion_helpers.h"
#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::kit {
namespace {

namespace fw = framework;
using fw::testing::by_test_id;
using fw::ui::ComputedStyle;
using fw::ui::State;
using fw::ui::layout::Edge;
using namespace fw::ui;

// Mounts buttons in the test harness, puts them into chosen states and compares the computed style
// with expected colours and sizes. The look table is crossed with the size table, and one mounted
// tree is read in both appearances, so colours have to follow the theme without a rebuild. Later
// tests change the theme or the motion setting before or after mounting, since that order
// separates what is bound to the theme from what is fixed when the button is built. Colours are
// compared as hex text with alpha, which makes a fully transparent one an ordinary value.
constexpr const char* NONE = "#00000000";

// Multiplies the alpha the colour already has. For example, a factor of 0.4 on an opaque colour
// gives 0.4 * 255 = 102, or 66 in hex. Going through the library's own colour type gives the
// expected value the same rounding as the style.
std::string faded(const char* hex, float factor) {
    return parse_hex_colour(hex)->with_alpha_factor(factor).hex();
}
// Only normalises the text so that it compares equal to a style's hex(). Six digits gain ff as
// alpha, while an alpha already given, as in "#16131f0d", is kept.
std::string opaque(const char* hex) {
    return parse_hex_colour(hex)->hex();
}

// Expected colours as "#rrggbbaa", light then dark.
struct Pair {
    std::string light;
    std::string dark;
    // Returns a reference into the pair, so the pair must outlive the use of the result.
    const std::string& in(bool dark_appearance) const { return dark_appearance ? dark : light; }
};

// One row per look. Where the hover background equals the one at rest, as in the primary look,
// hover_opacity is what tells the two states apart; at 1.0 the background alone has to change.
struct LookCase {
    const char* name;
    ButtonVariant variant;
    Pair text;
    Pair rest;    // background at rest
    Pair border;  // NONE: no border
    Pair hover;   // background while hovered
    float hover_opacity;
    Pair pressed;  // background while pressed
};

const Pair FOREGROUND{opaque("#16131f"), opaque("#f4f2fa")};
const Pair CLEAR{NONE, NONE};
const Pair HOVER{opaque("#16131f0d"), opaque("#ffffff0f")};

// The brand row expects a clear background in each state because its fill is a gradient, which the
// style holds separately and which has its own test below.
std::vector<LookCase> look_cases() {
    return {
        {"brand", ButtonVariant::Brand, {opaque("#ffffff"), opaque("#14102a")}, CLEAR, CLEAR, CLEAR, 0.92f, CLEAR},
        {"primary",
         ButtonVariant::Primary,
         {opaque("#ffffff"), opaque("#14102a")},
         {opaque("#7c3aed"), opaque("#a78bfa")},
         CLEAR,
         {opaque("#7c3aed"), opaque("#a78bfa")},
         0.9f,
         {opaque("#7c3aed"), opaque("#a78bfa")}},
        {"secondary",
         ButtonVariant::Secondary,
         FOREGROUND,
         {opaque("#efecf6"), opaque("#1c1b25")},
         CLEAR,
         {opaque("#ebe5fb"), opaque("#251f3a")},
         1.0f,
         {opaque("#efecf6"), opaque("#1c1b25")}},
        {"ghost",
         ButtonVariant::Ghost,
         FOREGROUND,
         CLEAR,
         CLEAR,
         HOVER,
         1.0f,
         {opaque("#16131f1a"), opaque("#ffffff1c")}},
        {"outline",
         ButtonVariant::Outline,
         FOREGROUND,
         CLEAR,
         {opaque("#e4e0ee"), opaque("#25232f")},
         HOVER,
         1.0f,
         CLEAR},
        {"destructive",
         ButtonVariant::Destructive,
         {opaque("#e11d48"), opaque("#fb7185")},
         CLEAR,
         {faded("#e11d48", 0.4f), faded("#fb7185", 0.4f)},
         {faded("#e11d48", 0.1f), faded("#fb7185", 0.1f)},
         1.0f,
         CLEAR},
    };
}

struct SizeCase {
    ControlSize size;
    ControlShape shape;
    float height;
    float radius;
};

// A radius of 999 is far more than half of the tallest button (44 / 2 = 22), so the ends are round
// at each height. The computed style reports the number as declared, not cut down to the height.
constexpr SizeCase SIZES[] = {
    {ControlSize::Small, ControlShape::Rounded, 28, 8}, {ControlSize::Medium, ControlShape::Rounded, 34, 8},
    {ControlSize::Large, ControlShape::Rounded, 44, 8}, {ControlSize::Small, ControlShape::Pill, 28, 999},
    {ControlSize::Medium, ControlShape::Pill, 34, 999}, {ControlSize::Large, ControlShape::Pill, 44, 999},
};

// Ties a mounted button to its entry in SIZES: the id is built from the index when mounting and
// again when searching.
std::string size_id(std::size_t index) {
    return "button-" + std::to_string(index);
}

class ButtonTest : public testing::UiTest {
protected:
    ButtonTest() : UiTest({.width = 400, .height = 400}) {}

    // The style in a state (none, hover, pressed...), read after a restyle.
    const ComputedStyle& in_state(Element button, StateMask states) {
        // Writes all four states, set or cleared, so nothing from an earlier call remains. Asking
        // for Pressed after Hover therefore gives a button that is pressed but not hovered.
        for (State s : {State::Hover, State::Pressed, State::Disabled, State::FocusVisible})
            button.set_state(s, (states & StateMask(s)) != 0);
        return h.style_of(button);
    }
};

// The fixture supplies the harness and in_state, and the parameter interface supplies the look, so
// each look runs as a test of its own.
class ButtonLooks : public ButtonTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(ButtonLooks, have_their_height_radius_and_colours_at_every_size_in_both_appearances) {
    const LookCase& look = GetParam();
    h.mount([&] {
        // Even stacked, the six buttons fit the 400 px window: heights of 212, five gaps of 4 and
        // padding of 20 make 252. No button has to shrink, so the measured heights are the
        // declared ones.
        Element column = box(style().padding(10).gap(4).align_items(layout::Align::FlexStart));
        for (std::size_t i = 0; i < std::size(SIZES); ++i)
            column.child(button_style(look.variant, SIZES[i].size, SIZES[i].shape).test_id(size_id(i)));
        return column;
    });
    for (const bool dark : {false, true}) {
        // The tree stays mounted across both passes. Settling before the first read lets the
        // styles reach the new appearance.
        set_appearance(dark ? AppearanceSetting::Dark : AppearanceSetting::Light);
        h.settle();
        for (std::size_t i = 0; i < std::size(SIZES); ++i) {
            SCOPED_TRACE(size_id(i) + (dark ? " dark" : " light"));
            const Element button = h.find(by_test_id(size_id(i)));
            // The checks on this style are finished before in_state is called again, since that
            // call changes the button's states.
            const ComputedStyle& rest = in_state(button, 0);
            EXPECT_EQ(h.rect(button).height(), SIZES[i].height);
            EXPECT_EQ(rest.layout.padding, layout::Edges<Length>::all(Length::px(0)));
            EXPECT_EQ(rest.radii[0], SIZES[i].radius);
            EXPECT_EQ(rest.radii[2], SIZES[i].radius);
            EXPECT_EQ(rest.colour.hex(), look.text.in(dark));
            EXPECT_EQ(rest.background.hex(), look.rest.in(dark));
            // A clear border colour in the table stands for no border at all, so the width must be
            // 0 and the colour is not compared.
            const bool bordered = look.border.in(dark) != NONE;
            EXPECT_EQ(rest.layout.border[Edge::Top], bordered ? 1.0f : 0.0f);
            if (bordered) {
                EXPECT_EQ(rest.border_colour[Edge::Left].hex(), look.border.in(dark));
            }
            EXPECT_EQ(rest.opacity, 1.0f);
            EXPECT_EQ(rest.cursor, Cursor::Pointer);
            EXPECT_EQ(rest.layout.flex_direction, layout::FlexDirection::Row);

            const ComputedStyle& hovered = in_state(button, mask(State::Hover));
            EXPECT_EQ(hovered.background.hex(), look.hover.in(dark));
            EXPECT_FLOAT_EQ(hovered.opacity, look.hover_opacity);

            // Hover is off here, which is why the outline and destructive looks expect a clear
            // background instead of their hover fill.
            const ComputedStyle& pressed = in_state(button, mask(State::Pressed));
            EXPECT_EQ(pressed.background.hex(), look.pressed.in(dark));
            EXPECT_FLOAT_EQ(pressed.scale, PRESSED_SCALE);
        }
    }
}

// The look's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Buttons, ButtonLooks, ::testing::ValuesIn(look_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonTest, the_brand_look_is_a_left_to_right_gradient_with_a_glow_read_once) {
    h.mount(
        [] { return button_style(ButtonVariant::Brand, ControlSize::Medium, ControlShape::Rounded).test_id("brand"); });
    const Element button = h.find(by_test_id("brand"));
    const ComputedStyle& before = h.style_of(button);
    ASSERT_TRUE(before.gradient.has_value());
    EXPECT_EQ(before.gradient->direction, GradientDirection::angle(90));
    ASSERT_EQ(before.gradient->stops.size(), 3u);
    EXPECT_EQ(before.gradient->stops[0].colour.hex(), opaque("#7c3aed"));
    EXPECT_EQ(before.gradient->stops[1].colour.hex(), opaque("#c026d3"));
    EXPECT_EQ(before.gradient->stops[2].colour.hex(), opaque("#f43f5e"));
    ASSERT_EQ(before.shadows.size(), 2u);
    // Kept as a string of its own, so the comparison after the theme switch is against the old
    // theme's colour.
    const std::string glow = faded("#a78bfa", 0.35f);
    EXPECT_EQ(before.shadows[0].colour.hex(), glow);

    // A new palette: gradient and text follow at once, the glow stays until the view is rebuilt.
    Theme next = *current_theme_untracked();
    next.set_colour("brand-from", ThemeColor::same(Rgba::from_rgb(0x0ea5e9)));
    next.set_colour("brand-foreground", ThemeColor::same(Rgba::from_rgb(0x101010)));
    next.set_colour("glow", ThemeColor::same(Rgba::from_rgb(0x22c55e)));
    // The button is not mounted again. Gradient and text must change through their bindings, while
    // the shadow keeps the colour it was built with.
    install_theme(next);
    const ComputedStyle& after = h.style_of(button);
    EXPECT_EQ(after.gradient->stops[0].colour.hex(), opaque("#0ea5e9"));
    EXPECT_EQ(after.colour.hex(), opaque("#101010"));
    EXPECT_EQ(after.shadows[0].colour.hex(), glow);
}

// The built-in theme without some variables.
Theme theme_without(std::initializer_list<std::string_view> names) {
    // Starts from whichever theme is installed at the time of the call, so call it before
    // installing another one.
    const Theme& full = *current_theme_untracked();
    Theme reduced;
    // One list of names filters both the colours and the numbers, so a number such as "radius-sm"
    // can stand among colour names. A name the theme does not hold has no effect.
    for (const auto& [name, colour] : full.colours())
        if (std::ranges::find(names, name) == names.end())
            reduced.set_colour(name, colour);
    for (const auto& [name, value] : full.numbers())
        if (std::ranges::find(names, name) == names.end())
            reduced.set_number(name, value);
    return reduced;
}

TEST_F(ButtonTest, a_theme_without_the_kits_tokens_falls_back_to_its_standard_colours) {
    // Installed before mounting, so values read only while building also see the reduced theme.
    install_theme(
        theme_without({"hover", "pressed", "brand-from", "brand-via", "brand-to", "brand-foreground", "radius-sm"}));
    h.mount([] {
        return box()
            .child(button_style(ButtonVariant::Ghost, ControlSize::Small, ControlShape::Rounded).test_id("ghost"))
            .child(button_style(ButtonVariant::Brand, ControlSize::Small, ControlShape::Rounded).test_id("brand"));
    });
    const Element ghost = h.find(by_test_id("ghost"));
    // Without "hover" and "pressed", both states take the colour that the secondary look uses for
    // hover in the light appearance.
    EXPECT_EQ(in_state(ghost, mask(State::Hover)).background.hex(), opaque("#ebe5fb"));
    EXPECT_EQ(in_state(ghost, mask(State::Pressed)).background.hex(), opaque("#ebe5fb"));
    // The fallback equals the radius expected under the full theme, so losing the token does not
    // change the corners.
    EXPECT_EQ(in_state(ghost, 0).radii[0], 8.0f) << "radius-sm falls back to 8 px";
    const ComputedStyle& brand = h.style_of(h.find(by_test_id("brand")));
    // The three missing brand tokens fall back to one colour, the primary look's light background,
    // which leaves a gradient that looks flat.
    for (const auto& stop : brand.gradient->stops)
        EXPECT_EQ(stop.colour.hex(), opaque("#7c3aed"));
    EXPECT_EQ(brand.colour.hex(), opaque("#ffffff"));
}

TEST_F(ButtonTest, corners_follow_the_themes_small_radius_unless_the_button_is_a_pill) {
    Theme sharp = *current_theme_untracked();
    // 3 differs from the fallback of 8, so the square button passes only if it really reads the
    // token.
    sharp.set_number("radius-sm", 3);
    install_theme(sharp);
    h.mount([] {
        return box()
            .child(button_style(ButtonVariant::Outline, ControlSize::Large, ControlShape::Rounded).test_id("square"))
            .child(button_style(ButtonVariant::Outline, ControlSize::Large, ControlShape::Pill).test_id("pill"));
    });
    EXPECT_EQ(h.style_of(h.find(by_test_id("square"))).radii[1], 3.0f);
    EXPECT_EQ(h.style_of(h.find(by_test_id("pill"))).radii[1], 999.0f);
}

TEST_F(ButtonTest, with_reduced_motion_at_build_a_pressed_button_keeps_its_size_but_not_its_other_pressed_look) {
    set_reduced_motion(true);
    ASSERT_TRUE(reduced_motion());
    h.mount([] { return button_style(ButtonVariant::Ghost, ControlSize::Small, ControlShape::Pill).test_id("still"); });
    // Switched back before the button is pressed. A scale of 1 can then only come from the choice
    // made while building; a check made at press time would shrink the button.
    set_reduced_motion(false);
    const Element button = h.find(by_test_id("still"));
    const ComputedStyle& pressed = in_state(button, mask(State::Pressed));
    EXPECT_EQ(pressed.scale, 1.0f) << "decided when it was built";
    EXPECT_EQ(pressed.background.hex(), opaque("#16131f1a"));
}

TEST_F(ButtonTest, a_disabled_button_is_faded_and_still_shows_its_focus_ring) {
    h.mount(
        [] { return button_style(ButtonVariant::Primary, ControlSize::Medium, ControlShape::Rounded).test_id("off"); });
    const Element button = h.find(by_test_id("off"));
    EXPECT_EQ(in_state(button, 0).outline_width, 0.0f);
    // Both states are set together because the disabled look must not suppress the ring. The read
    // before this one shows that the ring is absent without them.
    const ComputedStyle& style = in_state(button, State::Disabled | State::FocusVisible);
    EXPECT_FLOAT_EQ(style.opacity, DISABLED_OPACITY);
    EXPECT_EQ(style.outline_width, 2.0f);
    EXPECT_EQ(style.outline_offset, 2.0f);
    EXPECT_EQ(style.outline_style, LineStyle::Solid);
    EXPECT_EQ(style.outline_colour.hex(), opaque("#8b5cf6"));
}

TEST_F(ButtonTest, a_callers_later_declarations_win_and_a_scaled_block_keeps_its_bound_entries) {
    // Each value differs from what the secondary look sets by itself: height 30 against 28,
    // padding 14 against 0, and a hover colour against #ebe5fb. The background is passed as a
    // function, so it also shows that scale_style keeps bound entries while adding its scale.
    h.mount([] {
        return button_style(ButtonVariant::Secondary, ControlSize::Small, ControlShape::Rounded)
            .style(style().height(30).padding_x(14).hover(
                scale_style(style().background([] { return ColourValue(Rgba::from_rgb(0x123456)); }), 1.05f)))
            .test_id("custom");
    });
    const Element button = h.find(by_test_id("custom"));
    EXPECT_EQ(h.rect(button).height(), 30);
    EXPECT_EQ(in_state(button, 0).layout.padding[Edge::Left], Length::px(14));
    const ComputedStyle& hovered = in_state(button, mask(State::Hover));
    EXPECT_EQ(hovered.background.hex(), opaque("#123456"));
    EXPECT_FLOAT_EQ(hovered.scale, 1.05f);
}

}  // namespace
}  // namespace tolvex::kit
