// CSS declarations read into LayoutStyle: the accepted value forms, shorthands, and refusals.

#include "framework/ui/layout/css_properties.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace framework::ui::layout {
namespace {

// One row per accepted form or refusal; the name becomes part of the test's name.
struct LengthCase {
    std::string_view name;
    std::string_view text;
    std::optional<Length> expected;  // absent: refused
};

// The cap is inclusive: 1000000 is accepted and 1000001 refused. The nan and infinity rows matter
// because common number parsers read those words as numbers, and neither is a usable length.
const LengthCase LENGTH_CASES[] = {
    {"px", "12px", Length::px(12)},
    {"bare_number_is_px", "12", Length::px(12)},
    {"negative_fraction", "-3.5px", Length::px(-3.5f)},
    {"percent", "50%", Length::percent(50)},
    {"auto", "auto", Length::automatic()},
    {"surrounding_spaces", "  8px ", Length::px(8)},
    {"at_the_cap", "1000000px", Length::px(1'000'000)},
    {"past_the_cap_is_refused", "1000001px", std::nullopt},
    {"em_is_refused", "2em", std::nullopt},
    {"unit_alone_is_refused", "px", std::nullopt},
    {"empty_is_refused", "", std::nullopt},
    {"nan_is_refused", "nan", std::nullopt},
    {"infinity_is_refused", "infpx", std::nullopt},
    {"calc_is_refused", "calc(1px + 2px)", std::nullopt},
};

// The fixture holds no state; it exists to carry the row type for the parameterised test.
class CssLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(CssLength, parses) {
    const auto result = parse_css_length(GetParam().text);
    if (GetParam().expected) {
        // An assertion rather than an expectation, so the test stops before the value of a refused
        // result is read.
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(*result, *GetParam().expected);
    } else {
        EXPECT_FALSE(result);
    }
}

// GoogleTest needs unique names made of letters, digits and underscores, so every row's name has
// to keep to that.
INSTANTIATE_TEST_SUITE_P(Css, CssLength, ::testing::ValuesIn(LENGTH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Applies the declarations from first to last to one default style, so a later one can override an
// earlier one. A refusal fails the calling test but does not stop the loop. Only the layout style
// is returned; what goes to the text style is dropped.
LayoutStyle apply(std::initializer_list<std::pair<std::string_view, std::string_view>> declarations) {
    LayoutStyle style;
    TextStyle text;
    for (const auto& [name, value] : declarations) {
        const auto result = apply_css_property(style, text, name, value);
        // The error is asked for only when there is one, since an accepted result holds none.
        EXPECT_TRUE(result) << name << ": " << (result ? "" : result.error());
    }
    return style;
}

// Two values mean vertical then horizontal, three mean top, sides and bottom, and four go
// clockwise from the top.
TEST(CssProperties, edge_shorthands_take_one_to_four_values_in_css_order) {
    const auto two = apply({{"padding", "5px 10px"}});
    EXPECT_EQ(two.padding[Edge::Top], Length::px(5));
    EXPECT_EQ(two.padding[Edge::Right], Length::px(10));
    EXPECT_EQ(two.padding[Edge::Bottom], Length::px(5));
    EXPECT_EQ(two.padding[Edge::Left], Length::px(10));

    // The border has three values, so left has none of its own and takes the second, 0, while
    // bottom takes the third, 2.
    const auto four = apply({{"margin", "1px 2px 3px -4px"}, {"border-width", "1px 0 2px"}});
    EXPECT_EQ(four.margin[Edge::Left], Length::px(-4));
    EXPECT_EQ(four.margin[Edge::Bottom], Length::px(3));
    EXPECT_FLOAT_EQ(four.border[Edge::Bottom], 2);
    EXPECT_FLOAT_EQ(four.border[Edge::Left], 0);

    // Insets accept negative lengths, auto and percentages together, whereas the refusals below
    // turn down a negative padding and an auto margin.
    const auto insets = apply({{"inset", "-80px auto auto 10%"}});
    EXPECT_EQ(insets.inset[Edge::Top], Length::px(-80));
    EXPECT_TRUE(insets.inset[Edge::Right].is_auto());
    EXPECT_EQ(insets.inset[Edge::Left], Length::percent(10));
}

// The order of declarations decides. Here padding-left changes one edge of the shorthand before
// it, and row-gap replaces the 8px row part while the 12px column part stays.
TEST(CssProperties, later_declarations_win_and_longhands_refine_shorthands) {
    const auto style = apply({{"padding", "4px"}, {"padding-left", "12px"}, {"gap", "8px 12px"}, {"row-gap", "2px"}});
    EXPECT_EQ(style.padding[Edge::Top], Length::px(4));
    EXPECT_EQ(style.padding[Edge::Left], Length::px(12));
    EXPECT_EQ(style.gap.vertical(), Length::px(2));     // row gap
    EXPECT_EQ(style.gap.horizontal(), Length::px(12));  // column gap
}

TEST(CssProperties, flex_shorthand_follows_css) {
    const auto one = apply({{"flex", "1"}});
    EXPECT_FLOAT_EQ(one.flex_grow, 1);
    EXPECT_FLOAT_EQ(one.flex_shrink, 1);
    // A lone number sets the basis to 0% and not to auto, so items grow from nothing and share the
    // space by their factors alone.
    EXPECT_EQ(one.flex_basis, Length::percent(0));
    const auto three = apply({{"flex", "2 0 30px"}});
    EXPECT_FLOAT_EQ(three.flex_grow, 2);
    EXPECT_FLOAT_EQ(three.flex_shrink, 0);
    EXPECT_EQ(three.flex_basis, Length::px(30));
    const auto none = apply({{"flex", "none"}});
    // The keyword none differs from a lone number in both respects: the item does not shrink, and
    // its basis stays auto.
    EXPECT_FLOAT_EQ(none.flex_shrink, 0);
    EXPECT_TRUE(none.flex_basis.is_auto());
}

TEST(CssProperties, keywords_map_to_the_engine_enums) {
    // No field is compared for box-sizing; the helper only checks that border-box is accepted. Its
    // other value, content-box, is among the refusals below.
    const auto style = apply({{"flex-direction", "row"},
                              {"flex-wrap", "wrap"},
                              {"justify-content", "space-evenly"},
                              {"align-items", "center"},
                              {"align-self", "flex-end"},
                              {"align-content", "space-between"},
                              {"position", "absolute"},
                              {"display", "none"},
                              {"box-sizing", "border-box"}});
    EXPECT_EQ(style.flex_direction, FlexDirection::Row);
    EXPECT_EQ(style.flex_wrap, FlexWrap::Wrap);
    EXPECT_EQ(style.justify_content, Justify::SpaceEvenly);
    EXPECT_EQ(style.align_items, Align::Center);
    EXPECT_EQ(style.align_self, Align::FlexEnd);
    EXPECT_EQ(style.align_content, AlignContent::SpaceBetween);
    EXPECT_EQ(style.position, Position::Absolute);
    EXPECT_EQ(style.display, Display::None);
}

TEST(CssProperties, clipping_on_either_axis_is_kept) {
    // The style has one overflow value for both axes, so a visible on the second axis must not
    // undo the hidden given for the first.
    EXPECT_EQ(apply({{"overflow-x", "hidden"}, {"overflow-y", "visible"}}).overflow, Overflow::Hidden);
    // The shorthand speaks for both axes at once, so here the later visible does clear the
    // clipping.
    EXPECT_EQ(apply({{"overflow", "hidden"}, {"overflow", "visible"}}).overflow, Overflow::Visible);
}

TEST(CssProperties, font_size_goes_to_the_text_style) {
    LayoutStyle style;
    TextStyle text;
    // Called directly because the helper above throws its text style away.
    ASSERT_TRUE(apply_css_property(style, text, "font-size", "13.5px"));
    EXPECT_FLOAT_EQ(text.font_size, 13.5f);
}

// The message is a fragment to look for in the error, not the whole text.
struct RefusedCase {
    std::string_view name;
    std::string_view property;
    std::string_view value;
    std::string_view message;
};

// Several rows hold values that are valid CSS but that the engine does not take, such as block,
// baseline and an auto margin. They must be refused aloud rather than quietly ignored.
constexpr RefusedCase REFUSED_CASES[] = {
    {"unknown_property", "float", "left", "unsupported property \"float\""},
    {"block_display", "display", "block", "property \"display\": unsupported value \"block\""},
    {"content_box_sizing", "box-sizing", "content-box", "unsupported value \"content-box\""},
    {"auto_margin", "margin-left", "auto", "unsupported value \"auto\""},
    {"negative_padding", "padding-top", "-1px", "unsupported value \"-1px\""},
    {"negative_width", "width", "-5px", "unsupported value \"-5px\""},
    {"percent_border", "border-top-width", "10%", "unsupported value \"10%\""},
    {"align_items_auto", "align-items", "auto", "unsupported value \"auto\""},
    {"baseline", "align-self", "baseline", "unsupported value \"baseline\""},
    {"five_values", "padding", "1px 2px 3px 4px 5px", "unsupported value"},
    {"negative_grow", "flex-grow", "-1", "unsupported value \"-1\""},
    {"three_gap_values", "gap", "1px 2px 3px", "unsupported value"},
    {"static_position", "position", "fixed", "unsupported value \"fixed\""},
};

class CssRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CssRefused, names_the_property_and_value) {
    LayoutStyle style;
    TextStyle text;
    // A refused declaration must leave the style as it was. That matters most for the rows with
    // too many values, where a reader that stored edges as it went would already have changed
    // some.
    const auto before = style;
    const auto result = apply_css_property(style, text, GetParam().property, GetParam().value);
    ASSERT_FALSE(result);
    // A substring is enough, so most rows can give just the value part while the first two also
    // pin how the property is named.
    EXPECT_NE(result.error().find(GetParam().message), std::string::npos) << result.error();
    EXPECT_EQ(style, before);
}

INSTANTIATE_TEST_SUITE_P(Css, CssRefused, ::testing::ValuesIn(REFUSED_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace framework::ui::layout
