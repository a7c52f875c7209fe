// Styles without elements: declarations applied in order, px/percent/rem lengths, radius binders,
// shadow presets, inheritance, and the literal utility-class strings.

#include "framework/ui/style/style.h"

#include "framework/ui/style/computed_style.h"
#include "framework/ui/style/shadow_presets.h"
#include "framework/ui/style/utility_classes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace framework::ui;
using framework::ui::layout::Axis;
using framework::ui::layout::Edge;

// Applies the fixed and bound entries of a style (blocks whose states are all in `states`).
ComputedStyle compute(const Style& s, StateMask states = 0, const ComputedStyle* parent = nullptr,
                      const Theme& theme = {}) {
    // The parent only seeds the computation and null means nothing to inherit. Theme values are
    // not needed until finish, which is why declarations can be applied without one.
    StyleComputation computation(parent);
    std::function<void(const Style&)> walk = [&](const Style& at) {
        for (const StyleEntry& entry : at.entries()) {
            if (const auto* d = std::get_if<Declaration>(&entry))
                computation.apply(*d);
            else if (const auto* b = std::get_if<BoundEntry>(&entry))
                for (const Declaration& d2 : b->evaluate())
                    computation.apply(d2);
            else if (const auto* block = std::get_if<BlockEntry>(&entry);
                     (states & block->states) == block->states && !block->condition)
                walk(*block->inner);
        }
    };
    // The walk calls itself for a matching block, so the block's declarations land at the place
    // where it stands among its siblings and can be overwritten by whatever follows. A block that
    // carries a condition is skipped whatever the states are.
    walk(s);
    return computation.finish(theme, false);
}

TEST(Style, later_declarations_win_and_lengths_take_every_form) {
    const auto c = compute(style()
                               .padding_top(4)
                               .padding_top(8)
                               .width(rem(1.5f))
                               .height(percent(50))
                               .min_width(15.96f)
                               .flex(1, 1, 0)
                               .row()
                               .gap(1.68f));
    // Both padding calls set the same edge, and 8 is the one applied last.
    EXPECT_EQ(c.layout.padding[Edge::Top], px(8));
    // One rem is 16 px here, so 1.5 rem comes out as 24 px.
    EXPECT_EQ(c.layout.size[Axis::Horizontal], px(24));
    // A percentage stays a percentage, since a computed style has no containing box to measure it
    // against.
    EXPECT_EQ(c.layout.size[Axis::Vertical], percent(50));
    EXPECT_EQ(c.layout.min_size[Axis::Horizontal], px(15.96f));
    // The third argument of flex is the basis, and a plain 0 becomes a length of 0 px, not auto.
    EXPECT_EQ(c.layout.flex_basis, px(0));
    EXPECT_EQ(c.layout.flex_direction, layout::FlexDirection::Row);
    EXPECT_EQ(c.layout.gap[Axis::Horizontal], px(1.68f));
}

TEST(Style, absolute_insets_may_be_negative) {
    const auto c = compute(style().absolute().top(-80).right(-60));
    EXPECT_EQ(c.layout.position, layout::Position::Absolute);
    EXPECT_EQ(c.layout.inset[Edge::Top], px(-80));
    EXPECT_EQ(c.layout.inset[Edge::Right], px(-60));
    // An edge nobody set stays auto, which differs from an inset of 0: zero would pin the left
    // side as well.
    EXPECT_TRUE(c.layout.inset[Edge::Left].is_auto());
}

TEST(Style, radius_binders_set_px_and_rem_and_nothing_for_percent_or_auto) {
    EXPECT_EQ(compute(style().radius(4).radius_from([] { return rem(1.5f); })).radii[0], 24);
    // A percentage from the binder yields no declaration, so the fixed radius of 4 applied before
    // it stands. The auto case on the next line ends the same way.
    EXPECT_EQ(compute(style().radius(4).radius_from([] { return percent(50); })).radii[0], 4);
    EXPECT_EQ(compute(style().radius(4).radius_from([] { return auto_length(); })).radii[2], 4);
    const auto top = compute(style().radius_top_from([] { return px(24); }));
    // The corners run from the top pair to the bottom pair, so a top binder fills the first two
    // and leaves the others at 0.
    EXPECT_EQ(top.radii, (std::array<float, 4>{24, 24, 0, 0}));
    Theme theme;
    theme.set_number("radius-sm", 3);
    // The theme's number wins over the 8 written beside its name; that 8 is used only when the
    // theme lacks the name, as with the empty theme below.
    EXPECT_EQ(compute(style().radius(RadiusValue::theme("radius-sm", 8)), 0, nullptr, theme).radii[1], 3);
    EXPECT_EQ(compute(style().radius(RadiusValue::theme("radius-sm", 8))).radii[1], 8);
}

TEST(Style, shadow_presets_have_two_layers_black_at_a_tenth_unless_coloured) {
    const auto md = shadow_preset_layers("md");
    // Stops the test here if the preset is missing, because the lines below read through the
    // optional.
    ASSERT_TRUE(md.has_value());
    ASSERT_EQ(md->size(), 2u);
    EXPECT_EQ((*md)[0].y, 4);
    EXPECT_EQ((*md)[0].blur, 6);
    EXPECT_EQ((*md)[0].spread, -1);
    EXPECT_EQ((*md)[1].spread, -2);
    const auto c = compute(style().shadow_preset("lg", ColourValue(Rgba::from_rgb(0x7c3aed)).alpha(0.35f)));
    ASSERT_EQ(c.shadows.size(), 2u);
    // The alpha given with the colour replaces the preset's usual tenth, and the second layer is
    // checked to show that the colour is not applied to the first alone.
    EXPECT_FLOAT_EQ(c.shadows[1].colour.a, 0.35f);
    // A tenth of 255 is 25.5, which rounds to 26, or 1a in hexadecimal.
    EXPECT_EQ(compute(style().shadow_preset("xl")).shadows[0].colour.hex(), "#0000001a");
    EXPECT_FALSE(shadow_preset_layers("huge").has_value());
}

TEST(Style, text_properties_are_inherited_and_the_rest_is_not) {
    const auto parent = compute(style()
                                    .colour(Rgba::from_rgb(0x112233))
                                    .font_size(13.5f)
                                    .font_weight(600)
                                    .background(Rgba::from_rgb(0xffffff))
                                    .opacity(0.5f));
    // The child declares nothing itself, so whatever differs from the defaults below can only have
    // come from the parent.
    const auto child = compute(style(), 0, &parent);
    EXPECT_EQ(child.colour.hex(), "#112233ff");
    EXPECT_EQ(child.text.size, 13.5f);
    EXPECT_EQ(child.text.weight, 600);
    EXPECT_EQ(child.background, TRANSPARENT);
    EXPECT_EQ(child.opacity, 1);
}

TEST(Style, non_finite_values_from_closures_never_reach_layout_or_paint) {
    const auto c = compute(style().opacity(std::numeric_limits<float>::quiet_NaN()).scale(INFINITY).font_size(NAN));
    // Each value that is not finite leaves its property at the default: 1 for opacity and scale,
    // DEFAULT_FONT_SIZE for text.
    EXPECT_EQ(c.opacity, 1);
    EXPECT_EQ(c.scale, 1);
    EXPECT_EQ(c.text.size, DEFAULT_FONT_SIZE);
}

TEST(UtilityClasses, read_the_literal_forms) {
    Theme theme;
    // Light and dark are the same for each of these colours, so the expected values do not depend
    // on the appearance passed to finish.
    theme.set_colour("foreground", ThemeColor::same(Rgba::from_rgb(0x000000)));
    theme.set_colour("ring", ThemeColor::same(Rgba::from_rgb(0x8b5cf6)));
    theme.set_colour("accent", ThemeColor::same(Rgba::from_rgb(0xebe5fb)));
    // A refused text fails the test but still gives an empty style, so the checks after it can
    // run. The error is read only on failure, when the streamed message is built.
    auto parse = [](const char* text) {
        auto parsed = parse_utility_classes(text);
        EXPECT_TRUE(parsed.has_value()) << parsed.error();
        return parsed.value_or(Style());
    };
    const auto track = compute(parse("absolute top-0 right-0 bottom-0 w-[10px] p-[2px]"));
    EXPECT_EQ(track.layout.position, layout::Position::Absolute);
    EXPECT_EQ(track.layout.inset[Edge::Right], px(0));
    EXPECT_EQ(track.layout.size[Axis::Horizontal], px(10));
    EXPECT_EQ(track.layout.padding[Edge::Left], px(2));

    const Style thumb = parse("w-full rounded-full bg-foreground/25 hover:bg-foreground/45 active:bg-foreground/55");
    // The number after the slash is a percentage of alpha: 25 becomes 0.25.
    EXPECT_EQ(compute(thumb, 0, nullptr, theme).background.a, 0.25f);
    EXPECT_EQ(compute(thumb, mask(State::Hover), nullptr, theme).background.a, 0.45f);
    // With both states set, the hover and the active blocks both match. The active one is written
    // later in the text, so its 55 percent wins over 45.
    EXPECT_EQ(compute(thumb, State::Hover | State::Pressed, nullptr, theme).background.a, 0.55f);
    EXPECT_EQ(compute(thumb).radii[0], PILL_RADIUS);

    // Three classes share the outline prefix and must be told apart: a width, an offset and a
    // colour name.
    const Style ring = parse("focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-ring");
    // No state is set, so the blocks are passed over and the width keeps its default of 0.
    EXPECT_EQ(compute(ring).outline_width, 0);
    const auto focused = compute(ring, mask(State::FocusVisible), nullptr, theme);
    EXPECT_EQ(focused.outline_width, 2);
    EXPECT_EQ(focused.outline_offset, 2);
    EXPECT_EQ(focused.outline_colour.hex(), "#8b5cf6ff");

    EXPECT_EQ(compute(parse("focus:bg-accent"), mask(State::Focus), nullptr, theme).background.hex(), "#ebe5fbff");
}

TEST(UtilityClasses, refuse_anything_else_by_name) {
    // The refused forms cover a plain class outside the supported set, an unknown unit, an alpha
    // above 100 percent, a state prefix with nothing after it, an inset that is not a number and
    // an unknown prefix.
    for (const char* bad : {"flex", "w-[10em]", "bg-foreground/250", "hover:", "top-x", "group-hover:bg-accent"}) {
        const auto parsed = parse_utility_classes(bad);
        ASSERT_FALSE(parsed.has_value()) << bad;
        EXPECT_NE(parsed.error().find("unknown utility class"), std::string::npos);
    }
}

}  // namespace
