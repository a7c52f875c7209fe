// The measure callback contract: what a leaf is asked, and how its answers become boxes.

#include "framework/ui/layout/layout_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace framework::ui::layout {
namespace {

// An image with a natural size: a known side scales the other to keep the ratio.
MeasureFunction image(float natural_width, float natural_height) {
    // Captures by value because the callback outlives this call. Each natural side serves as a
    // divisor, so neither may be zero. With image(120, 60), a known width of 200 gives a height of
    // 200 * 60 / 120 = 100, and a known height of 30 gives a width of 60.
    return [=](const MeasureInput& input) {
        if (input.known.horizontal() && !input.known.vertical())
            return Size{*input.known.horizontal(), *input.known.horizontal() * natural_height / natural_width};
        if (input.known.vertical() && !input.known.horizontal())
            return Size{*input.known.vertical() * natural_width / natural_height, *input.known.vertical()};
        // Reached when neither side is known, and also when both are; the natural size is then the
        // answer.
        return Size{natural_width, natural_height};
    };
}

// Padding of 10 and border of 2 on each side take 24 px per axis. The callback sees sizes without
// them, and the layout adds them back to its answer.
TEST(Measure, a_leaf_is_asked_with_content_box_sizes) {
    LayoutTree tree;
    LayoutStyle parent_style;
    parent_style.size.horizontal() = Length::px(200);
    const auto parent = tree.create_node(parent_style);
    LayoutStyle leaf_style;
    leaf_style.padding = Edges<Length>::all(Length::px(10));
    leaf_style.border = Edges<float>::all(2);
    const auto leaf = tree.create_node(leaf_style);
    tree.append_child(parent, leaf);
    std::vector<MeasureInput> asked;
    tree.set_measure(leaf, [&](const MeasureInput& input) {
        asked.push_back(input);
        return Size{50, 30};
    });
    tree.compute_layout(parent, 800, 600);

    ASSERT_FALSE(asked.empty());
    // The leaf may be asked more than once, and early questions can leave the width open, so this
    // picks the first one that fixes it.
    const auto final_question =
        std::ranges::find_if(asked, [](const MeasureInput& input) { return input.known.horizontal().has_value(); });
    ASSERT_NE(final_question, asked.end());
    EXPECT_FLOAT_EQ(*final_question->known.horizontal(), 200 - 24);  // stretched, less padding and border
    // The callback's 30 px is content height, so the box comes to 54 px.
    EXPECT_FLOAT_EQ(tree.box(leaf).height, 30 + 24);
    EXPECT_FLOAT_EQ(tree.box(leaf).width, 200);
}

TEST(Measure, intrinsic_widths_are_asked_as_min_content_and_max_content) {
    LayoutTree tree;
    LayoutStyle row;
    row.flex_direction = FlexDirection::Row;
    row.size.horizontal() = Length::px(100);
    const auto parent = tree.create_node(row);
    const auto text = tree.create_node();
    tree.append_child(parent, text);
    std::vector<AvailableSpace::Kind> kinds;
    // Records the kind of space only while the width is open, since those are the questions about
    // intrinsic width. Both kinds must turn up: max-content gives the size to start from,
    // min-content the limit below which the text does not shrink.
    tree.set_measure(text, [&](const MeasureInput& input) {
        if (!input.known.horizontal())
            kinds.push_back(input.available.horizontal().kind());
        // Longest word 40 px, the whole line 300 px; wrapped at 100 px it takes three lines.
        if (input.available.horizontal().kind() == AvailableSpace::Kind::MinContent)
            return Size{40, 48};
        if (!input.known.horizontal())
            return Size{300, 16};
        return Size{*input.known.horizontal(), 48};
    });
    tree.compute_layout(parent, 800, 600);
    EXPECT_NE(std::ranges::find(kinds, AvailableSpace::Kind::MinContent), kinds.end());
    EXPECT_NE(std::ranges::find(kinds, AvailableSpace::Kind::MaxContent), kinds.end());
    // The shrunk width of 100 stays above the min-content width of 40, so that limit does not come
    // into play.
    EXPECT_FLOAT_EQ(tree.box(text).width, 100);  // max-content 300 shrunk to the row
    EXPECT_FLOAT_EQ(tree.box(text).height, 48);
}

// The answer of 99 by 99 differs from the set 20 by 20, so a callback that was used by mistake
// would show in the box as well as in the count.
TEST(Measure, a_leaf_with_both_sizes_set_is_never_measured) {
    LayoutTree tree;
    const auto parent = tree.create_node();
    LayoutStyle sized;
    sized.size = {{Length::px(20), Length::px(20)}};
    const auto leaf = tree.create_node(sized);
    tree.append_child(parent, leaf);
    int calls = 0;
    tree.set_measure(leaf, [&](const MeasureInput&) {
        ++calls;
        return Size{99, 99};
    });
    tree.compute_layout(parent, 800, 600);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(tree.box(leaf).width, 20);
}

struct ImageCase {
    std::string_view name;
    Align align;
    // Left empty, the side stays automatic and the size comes from the callback or from
    // stretching.
    std::optional<float> width;
    std::optional<float> height;
    Size expected;
};

// All cases use a 120 by 60 image in a 200 px column. Stretching fixes the width at 200, which
// gives a height of 100; centering fixes nothing, so the natural size stands. The last two use
// FlexStart so that stretching does not set the width: height 30 gives width 60, and width 48
// gives height 24.
constexpr ImageCase IMAGE_CASES[] = {
    {"stretched_image_takes_the_column_width_and_keeps_its_ratio", Align::Stretch, {}, {}, {200, 100}},
    {"centered_image_keeps_its_natural_size", Align::Center, {}, {}, {120, 60}},
    {"image_with_a_set_height_scales_its_width", Align::FlexStart, {}, 30.0f, {60, 30}},
    {"image_with_a_set_width_scales_its_height", Align::FlexStart, 48.0f, {}, {48, 24}},
};

class ImageMeasure : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageMeasure, sizes_the_box) {
    const auto& param = GetParam();
    LayoutTree tree;
    LayoutStyle column;
    column.size.horizontal() = Length::px(200);
    // Alignment is set on the column and reaches the image as its parent's choice.
    column.align_items = param.align;
    const auto parent = tree.create_node(column);
    LayoutStyle image_style;
    // The side is set only when the case names one; otherwise the style keeps its default and the
    // callback has to supply the size.
    if (param.width)
        image_style.size.horizontal() = Length::px(*param.width);
    if (param.height)
        image_style.size.vertical() = Length::px(*param.height);
    const auto leaf = tree.create_node(image_style);
    tree.append_child(parent, leaf);
    tree.set_measure(leaf, image(120, 60));
    tree.compute_layout(parent, 800, 600);
    EXPECT_FLOAT_EQ(tree.box(leaf).width, param.expected.width);
    EXPECT_FLOAT_EQ(tree.box(leaf).height, param.expected.height);
}

INSTANTIATE_TEST_SUITE_P(Measure, ImageMeasure, ::testing::ValuesIn(IMAGE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace framework::ui::layout
