/*
 * Checks how parameter lists become rectangles, natural sizes and drawing state for skin objects.
 * The layout tests build a small tree under a root layout, change parameters or sizes, and read
 * the records back, while a table of cases covers the rules for a single object under a 200 by 100
 * parent. The parameter tests go through set_object_xml_param, which applies a value as well as
 * storing it, whereas set_gui_param is used where a test wants the stored text changed and the
 * layout run separately. Rectangles are relative to the parent object.
 */
#include "wal/engine/skin_objects/object_layout.h"

#include "support/wal/skin_fixture.h"
#include "wal/engine/skin_objects/natural_size.h"
#include "wal/engine/skin_objects/object_params.h"

#include <gtest/gtest.h>

namespace tolvex::wal::engine {
namespace {

class ObjectLayout : public SkinFixture {
protected:
    // Builds a new root for each call and reads the rectangle straight after the object is made,
    // with no layout call of its own. Parent sizes must match the numbers in the case table, which
    // assume the defaults of 200 and 100.
    ObjectRect rect_of(ParamList params, std::int32_t parent_w = 200, std::int32_t parent_h = 100) {
        const std::uint32_t root = layout(parent_w, parent_h);
        return gui_record(engine, object(root, WidgetKind::Layer, std::move(params)))->rect;
    }
};

struct RectCase {
    // Used as the test name suffix, so it must be unique in the table and hold only letters,
    // digits and underscores.
    std::string_view name;
    ParamList params;
    ObjectRect rect;
};

// Worked with the 200 by 100 parent: relatx 1 adds the width, 200 + 10 = 210; relatx 2 takes a
// share, 50% of 200 = 100; a width of 200 - 300 = -100 becomes 0; and fitparent -5 insets each
// side by 5, leaving 190 by 90. A fitparent of 1 overrides x, while 0 leaves the other parameters
// in force.
const RectCase RECT_CASES[] = {
    {"offset_from_the_parent_width", {{"x", "10"}, {"relatx", "1"}, {"w", "5"}, {"h", "5"}}, {210, 0, 5, 5}},
    {"percent_of_the_parent_width", {{"x", "50"}, {"relatx", "2"}, {"w", "5"}, {"h", "5"}}, {100, 0, 5, 5}},
    {"a_space_then_percent_is_percent", {{"x", "50"}, {"relatx", " %"}, {"w", "5"}, {"h", "5"}}, {100, 0, 5, 5}},
    {"a_negative_size_becomes_0", {{"w", "-300"}, {"relatw", "1"}, {"h", "5"}}, {0, 0, 0, 5}},
    {"fitparent_fills_the_parent", {{"fitparent", "1"}, {"x", "9"}}, {0, 0, 200, 100}},
    {"negative_fitparent_leaves_a_margin", {{"fitparent", "-5"}}, {5, 5, 190, 90}},
    {"fitparent_0_is_ignored", {{"fitparent", "0"}, {"x", "3"}, {"w", "4"}, {"h", "4"}}, {3, 0, 4, 4}},
    {"the_last_x_wins", {{"x", "5"}, {"x", "7"}, {"w", "1"}, {"h", "1"}}, {7, 0, 1, 1}},
    {"a_missing_image_is_64_square", {{"image", "nowhere"}}, {0, 0, 64, 64}},
    {"a_known_image_gives_its_size", {{"image", "knob"}}, {0, 0, 12, 8}},
};

class ObjectRects : public ObjectLayout, public ::testing::WithParamInterface<RectCase> {};

TEST_P(ObjectRects, from_parameters) {
    // Registered for every case, but only the one naming "knob" finds it. "nowhere" stays unknown
    // and gets the 64 by 64 fallback.
    skin.bitmaps["knob"] = {12, 8};
    EXPECT_EQ(rect_of(GetParam().params), GetParam().rect);
}

INSTANTIATE_TEST_SUITE_P(Engine, ObjectRects, ::testing::ValuesIn(RECT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectLayout, natural_sizes_of_groups_texts_and_buttons) {
    const std::uint32_t root = layout();
    EXPECT_EQ(natural_size(engine, object(root, WidgetKind::Group)), std::make_pair(320, 200));
    EXPECT_EQ(natural_size(engine, object(root, WidgetKind::Group, {{"id", "g"}})), std::make_pair(320, 200));
    const std::uint32_t text = object(root, WidgetKind::Text, {{"text", "0123456789"}});
    EXPECT_EQ(natural_size(engine, text), std::make_pair(77, 16));
    skin.fonts["digits"] = {5, 6, 1};
    const std::uint32_t bitmap_text = object(root, WidgetKind::Text, {{"text", "héllo"}, {"font", "DIGITS"}});
    // The font is registered as "digits" and asked for as "DIGITS", so the lookup ignores case.
    // The height is the font's 6 rather than the 16 of the text without a font.
    EXPECT_EQ(natural_size(engine, bitmap_text), std::make_pair(30, 6));
    skin.bitmaps["btn0"] = {30, 20};
    skin.bitmaps["btn"] = {99, 99};
    // A button with states takes its size from the image name with 0 added. The plain "btn" is
    // registered at 99 by 99 to show that it is not the one measured.
    EXPECT_EQ(natural_size(engine, object(root, WidgetKind::NStatesButton, {{"image", "btn"}})),
              std::make_pair(30, 20));
}

TEST_F(ObjectLayout, an_unchanged_rectangle_is_not_marked_but_its_children_are_laid_out_again) {
    const std::uint32_t root = layout();
    const std::uint32_t group = object(root, WidgetKind::Group, {{"w", "50"}, {"h", "50"}});
    const std::uint32_t child = object(group, WidgetKind::Layer, {{"w", "10"}, {"h", "10"}});
    // Written to the record directly, so the new x stays unapplied until the layout call below.
    set_gui_param(*gui_record(engine, child), "x", "4");
    engine.changed.clear();
    layout_object(engine, group);
    // The group keeps its 50 by 50 rectangle and is not marked, yet the layout must still descend,
    // or the child would never move to x 4.
    EXPECT_EQ(engine.changed, std::set<std::uint32_t>{child});
    EXPECT_EQ(gui_record(engine, child)->rect.x, 4);
}

TEST_F(ObjectLayout, resize_layout_keeps_its_limits_and_raises_on_resize_only_on_a_change) {
    const std::uint32_t root = layout();
    set_gui_param(*gui_record(engine, root), "minimum_w", "50");
    set_gui_param(*gui_record(engine, root), "maximum_w", "40");
    const std::uint16_t recorder = record_events(root, {{"onResize", 4}}, "Layout");
    resize_layout(engine, root, 10, 30);
    // The width of 10 is raised to the minimum of 50, while the height of 30 has no limit set yet
    // and passes through.
    EXPECT_EQ(gui_record(engine, root)->rect, (ObjectRect{0, 0, 50, 30}));
    resize_layout(engine, root, 9000, 30);  // the maximum below the minimum is the minimum
    EXPECT_EQ(gui_record(engine, root)->rect.w, 50);
    // No minimum makes a layout larger than 8192 a side.
    set_gui_param(*gui_record(engine, root), "minimum_w", "2147483647");
    // One above the cap of 8192, so this minimum tests the edge while the width tests the largest
    // 32-bit value.
    set_gui_param(*gui_record(engine, root), "minimum_h", "8193");
    resize_layout(engine, root, 10, 30);
    EXPECT_EQ(gui_record(engine, root)->rect, (ObjectRect{0, 0, 8192, 8192}));
    // Three resizes give two events, because the second ended at the same 50 by 30 rectangle.
    EXPECT_EQ(log_of(recorder), "onResize(0,0,50,30) onResize(0,0,8192,8192) ");
    EXPECT_TRUE(engine.windows_changed);
}

TEST_F(ObjectLayout, finds_by_id_one_level_before_descending_in_any_case) {
    const std::uint32_t root = layout();
    const std::uint32_t deep_parent = object(root, WidgetKind::Group, {{"id", "a"}});
    const std::uint32_t deep = object(deep_parent, WidgetKind::Layer, {{"id", "Title"}});
    const std::uint32_t direct = object(root, WidgetKind::Layer, {{"id", "TITLE"}});
    // The nested match sits under the earlier child, so a depth-first search would return it
    // first. The direct child wins because a whole level is checked before going down.
    EXPECT_EQ(find_object_by_id(engine, root, "title", std::nullopt), direct);
    // The last argument leaves out one object, so the search passes over the direct match and
    // reaches the nested one.
    EXPECT_EQ(find_object_by_id(engine, root, "title", direct), deep);
    EXPECT_EQ(find_object_by_id(engine, root, "nothing", std::nullopt), std::nullopt);
}

TEST_F(ObjectLayout, an_autowidth_object_ends_where_its_source_ends) {
    const std::uint32_t root = layout();
    const std::uint32_t group = object(root, WidgetKind::Group, {{"h", "10"}, {"autowidthsource", "end"}});
    (void)object(group, WidgetKind::Layer, {{"id", "end"}, {"x", "30"}, {"w", "12"}, {"h", "5"}});
    layout_object(engine, group);
    // The source starts at 30 and is 12 wide, so the group becomes 30 + 12 = 42 wide.
    EXPECT_EQ(gui_record(engine, group)->rect.w, 42);
}

TEST_F(ObjectLayout, a_chain_of_100000_objects_lays_out_without_deep_native_recursion) {
    // Raised to leave room for the 100,000 groups and their layout.
    engine.limits.live_objects = 200'000;
    std::uint32_t top = layout();
    for (int i = 0; i < 100'000; ++i) {
        const auto id = new_gui_object(engine, top, WidgetKind::Group, "Group", {{"x", "1"}, {"w", "5"}, {"h", "5"}});
        // Must stop the test on failure, since the id is dereferenced next and becomes the parent
        // of the following group.
        ASSERT_TRUE(id);
        top = *id;
    }
    layout_object(engine, 0);
    // The deepest object is still at x 1, not near 100,000, because offsets do not add up along
    // the chain.
    EXPECT_EQ(gui_record(engine, top)->rect, (ObjectRect{1, 0, 5, 5}));
    EXPECT_EQ(find_object_by_id(engine, 0, "missing", std::nullopt), std::nullopt);
}

class ObjectParams : public SkinFixture {};

TEST_F(ObjectParams, visible_in_any_case_hides_and_notifies_once) {
    const std::uint32_t root = layout();
    const std::uint32_t layer = object(root, WidgetKind::Layer);
    const std::uint16_t recorder = record_events(layer, {{"onSetVisible", 1}});
    set_object_xml_param(engine, layer, "Visible", "no");
    EXPECT_FALSE(gui_record(engine, layer)->visible);
    // The first change to hidden stores "0", while the repeated "no" is kept as written and raises
    // no event.
    EXPECT_EQ(find_param_value("visible", gui_record(engine, layer)->params), "0");
    set_object_xml_param(engine, layer, "visible", "no");
    EXPECT_EQ(find_param_value("visible", gui_record(engine, layer)->params), "no");
    set_object_xml_param(engine, layer, "visible", "maybe");  // not a boolean word: shown
    EXPECT_TRUE(gui_record(engine, layer)->visible);
    // Three calls after the recorder was attached give two events, one for each actual change of
    // visibility.
    EXPECT_EQ(log_of(recorder), "onSetVisible(0) onSetVisible(1) ");
}

TEST_F(ObjectParams, sizes_modes_and_slider_ranges_follow_their_parameters) {
    const std::uint32_t root = layout();
    set_object_xml_param(engine, root, "w", "abc");
    // Text that is not a number leaves the width at 200, though the parameter itself is stored as
    // given.
    EXPECT_EQ(gui_record(engine, root)->rect.w, 200);
    EXPECT_EQ(find_param_value("w", gui_record(engine, root)->params), "abc");
    const std::uint32_t vis = object(root, WidgetKind::Vis);
    set_object_xml_param(engine, vis, "mode", "x");
    EXPECT_EQ(gui_record(engine, vis)->mode, 1);
    const std::uint32_t volume = object(root, WidgetKind::Slider, {{"action", "volume"}});
    gui_record(engine, volume)->position = 5;
    set_object_xml_param(engine, volume, "low", "10");
    // The volume slider keeps its position of 5 below the new low of 10, while the plain slider
    // further down is pulled up to 10.
    EXPECT_EQ(gui_record(engine, volume)->position, 5);
    const std::uint32_t plain = object(root, WidgetKind::Slider);
    gui_record(engine, plain)->position = 5;
    set_object_xml_param(engine, plain, "low", "10");
    EXPECT_EQ(gui_record(engine, plain)->position, 10);
}

TEST_F(ObjectParams, alpha_reads_clamped_and_falls_back_to_opaque) {
    // "1,2" does not count as a number and gives the opaque default, not 1. Numbers out of range
    // are clamped to 0 or 255, and the last of two entries wins.
    EXPECT_EQ(gui_alpha({{"alpha", "1,2"}}), 255);
    EXPECT_EQ(gui_alpha({{"alpha", "-20"}}), 0);
    EXPECT_EQ(gui_alpha({{"alpha", "400"}}), 255);
    EXPECT_EQ(gui_alpha({}), 255);
    EXPECT_EQ(gui_alpha({{"alpha", "9"}, {"alpha", "12"}}), 12);
}

}  // namespace
}  // namespace tolvex::wal::engine
