/*
 * Calls the script natives of skin objects by class and method name and checks the records,
 * answers and events that result. Most tests build a small tree under a layout, attach a recorder
 * to the object of interest, make the call and compare the event log with the record. That
 * comparison matters because an event may carry the arguments as given or the value after
 * clamping, depending on the method. The tree tests also rely on parent, children and layout
 * staying in step when an object moves.
 */
#include "wal/engine/natives/object_natives.h"

#include "framework/log/log.h"
#include "support/wal/skin_fixture.h"
#include "wal/engine/skin_objects/object_params.h"

#include <gtest/gtest.h>

namespace tolvex::wal::engine {
namespace {

using maki::MakiValue;
using maki::ValueKind;

class ObjectNatives : public SkinFixture {};

MakiValue i(std::int32_t value) {
    return MakiValue::from_int(value);
}

TEST_F(ObjectNatives, resize_keeps_coordinates_given_as_65533_and_reports_the_arguments) {
    const std::uint32_t root = layout();
    const std::uint32_t layer = object(root, WidgetKind::Layer, {{"x", "10"}, {"y", "20"}, {"w", "1"}, {"h", "1"}});
    const std::uint16_t recorder = record_events(layer, {{"onResize", 4}});
    (void)call("GuiObject", "resize", layer, {i(65533), i(65533), i(120), i(40)});
    // A coordinate of 65533 means "leave as it is", so x 10 and y 20 survive while width and
    // height change to 120 and 40.
    EXPECT_EQ(gui_record(engine, layer)->rect, (ObjectRect{10, 20, 120, 40}));
    // The event repeats the raw arguments, so a listener sees 65533 and not the kept 10 and 20.
    EXPECT_EQ(log_of(recorder), "onResize(65533,65533,120,40) ");
}

TEST_F(ObjectNatives, set_alpha_stores_the_clamped_value) {
    const std::uint32_t layer = object(layout(), WidgetKind::Layer);
    (void)call("GuiObject", "setAlpha", layer, {i(300)});
    // The clamped 255 is what gets stored, not the 300 asked for, so later readers of the
    // parameter see a value in range.
    EXPECT_EQ(find_param_value("alpha", gui_record(engine, layer)->params), "255");
    (void)call("GuiObject", "setAlpha", layer, {i(-5)});
    EXPECT_EQ(call("GuiObject", "getAlpha", layer).int_payload(), 0);
}

TEST_F(ObjectNatives, target_speed_moves_in_quarter_seconds) {
    const std::uint32_t layer = object(layout(), WidgetKind::Layer);
    // Seconds are rounded down to a multiple of 250 ms: 300 gives 250, and 1200 gives 1000,
    // although 1250 is nearer. A negative time becomes 0.
    const std::pair<double, double> cases[] = {{0.3, 250.0}, {1.2, 1000.0}, {-1.0, 0.0}};
    for (const auto& [seconds, ms] : cases) {
        (void)call("GuiObject", "setTargetSpeed", layer, {MakiValue::from_double(seconds)});
        EXPECT_EQ(gui_record(engine, layer)->target_speed_ms, ms) << seconds;
    }
}

TEST_F(ObjectNatives, frames_and_modes_stay_in_range) {
    const std::uint32_t root = layout();
    const std::uint32_t anim = object(root, WidgetKind::AnimatedLayer);
    (void)call("AnimatedLayer", "gotoFrame", anim, {i(-3)});
    // A negative frame is held at 0.
    EXPECT_EQ(call("AnimatedLayer", "getCurFrame", anim).int_payload(), 0);
    const std::uint32_t vis = object(root, WidgetKind::Vis);
    (void)call("Vis", "setMode", vis, {i(2)});
    (void)call("Vis", "nextMode", vis);
    // Mode 2 is the last one, so the next wraps round to 0.
    EXPECT_EQ(call("Vis", "getMode", vis).int_payload(), 0);
}

TEST_F(ObjectNatives, slider_position_only_under_slider_and_frame) {
    const std::uint32_t root = layout();
    const std::uint32_t slider = object(root, WidgetKind::Slider, {{"low", "0"}, {"high", "100"}}, "Slider");
    const std::uint16_t recorder = record_events(slider, {{"onSetPosition", 1}}, "Slider");
    (void)call("Slider", "setPosition", slider, {i(500)});
    // The position of 500 is held to the slider's high of 100, and the event reports the clamped
    // value, unlike the one for resize.
    EXPECT_EQ(call("Slider", "getPosition", slider).int_payload(), 100);
    EXPECT_EQ(log_of(recorder), "onSetPosition(100) ");
    // Must exist before the call below, so that it catches the message logged there.
    framework::log::Capture capture;
    // The same slider is asked under the class name "Layer". The class given in the call selects
    // the native, so this one answers 0 and logs a debug message instead of reading the position.
    EXPECT_EQ(natives::maki_object_natives(engine, slider, "Layer", "getposition", {}).int_payload(), 0);
    EXPECT_TRUE(capture.contains(framework::log::Level::Debug, "kyv_app_tolvex::wal::engine::natives",
                                 "maki: Layer.getposition not implemented"));
}

TEST_F(ObjectNatives, set_text_turns_backslash_n_into_a_line_feed_and_ignores_case_for_its_event) {
    const std::uint32_t text = object(layout(), WidgetKind::Text, {{"text", "Hello"}}, "Text");
    const std::uint16_t recorder = record_events(text, {{"onTextChanged", 1}}, "Text");
    (void)call("Text", "setText", text, {MakiValue::from_text("HELLO")});
    // "HELLO" differs from "Hello" only in case, which does not count as a change for the event.
    EXPECT_EQ(log_of(recorder), "");
    (void)call("Text", "setText", text, {MakiValue::from_text("a\\nb")});
    // The script text holds a backslash and an n as two characters, and they become one line feed
    // in both the shown text and the event.
    EXPECT_EQ(gui_record(engine, text)->display_text, "a\nb");
    EXPECT_EQ(log_of(recorder), "onTextChanged(a\nb) ");
    EXPECT_EQ(call("Text", "getText", text).text(), "a\nb");
}

TEST_F(ObjectNatives, get_xml_param_looks_up_the_lower_case_name) {
    const std::uint32_t layer = object(layout(), WidgetKind::Layer, {{"image", "knob"}});
    // Parameter names match in any case, and an absent one reads as empty text.
    EXPECT_EQ(call("GuiObject", "getXmlParam", layer, {MakiValue::from_text("IMAGE")}).text(), "knob");
    EXPECT_EQ(call("GuiObject", "getXmlParam", layer, {MakiValue::from_text("nothing")}).text(), "");
}

TEST_F(ObjectNatives, enumerate_children_and_send_actions_up_to_a_listener) {
    const std::uint32_t root = layout();
    const std::uint32_t group = object(root, WidgetKind::Group);
    const std::uint32_t first = object(group, WidgetKind::Layer);
    (void)object(group, WidgetKind::Layer);
    // An index of -1 gives the first child, but 2 is past the end of the two children and gives no
    // object.
    EXPECT_EQ(call("Group", "enumObject", group, {i(-1)}).object_id(), first);
    EXPECT_FALSE(call("Group", "enumObject", group, {i(2)}).is_present_object());
    // Nothing listens yet, so the action passes every parent unanswered and the result is 0.
    EXPECT_EQ(call("GuiObject", "sendAction", first, {MakiValue::from_text("go")}).int_payload(), 0);
    // The recorder sits on the root, two levels above the sender, so the action has to climb past
    // the group to reach it.
    const std::uint16_t recorder = record_events(root, {{"onAction", 7}});
    (void)call("GuiObject", "sendAction", first,
               {MakiValue::from_text("go"), MakiValue::from_text("p"), i(1), i(2), i(3), i(4)});
    // Six arguments are sent but the event has seven; the last is logged as empty text, hence the
    // trailing comma.
    EXPECT_EQ(log_of(recorder), "onAction(go,p,1,2,3,4,) ");
}

TEST_F(ObjectNatives, paint_order_moves_a_child_to_either_end) {
    const std::uint32_t root = layout();
    const std::uint32_t a = object(root, WidgetKind::Layer);
    const std::uint32_t b = object(root, WidgetKind::Layer);
    (void)call("GuiObject", "bringToFront", a);
    // The end of the child list is the front, so bringing the first child forward turns a, b into
    // b, a.
    EXPECT_EQ(gui_record(engine, root)->children, (std::vector<std::uint32_t>{b, a}));
    (void)call("GuiObject", "bringToBack", a);
    EXPECT_EQ(gui_record(engine, root)->children, (std::vector<std::uint32_t>{a, b}));
    const std::uint32_t orphan = object(std::nullopt, WidgetKind::Layer);
    (void)call("GuiObject", "bringToBack", orphan);  // no parent: nothing happens
}

TEST_F(ObjectNatives, init_moves_an_object_and_refuses_a_cycle) {
    const std::uint32_t root = layout();
    const std::uint32_t outer = object(root, WidgetKind::Group);
    const std::uint32_t inner = object(outer, WidgetKind::Group);
    const std::uint32_t leaf = object(inner, WidgetKind::Layer);
    (void)call("GuiObject", "init", outer, {MakiValue::object(leaf)});
    (void)call("GuiObject", "init", outer, {MakiValue::object(outer)});
    // Both moves are refused: the leaf lies inside outer, and outer cannot be its own parent.
    // Accepting either would cut the subtree off from the root and make tree walks endless.
    EXPECT_EQ(gui_record(engine, outer)->parent, root);
    EXPECT_EQ(gui_record(engine, root)->children, std::vector<std::uint32_t>{outer});
    (void)call("GuiObject", "init", leaf, {MakiValue::object(root)});
    EXPECT_EQ(gui_record(engine, leaf)->parent, root);
    // A valid move must also take the leaf out of its old parent's list, or it would appear under
    // two parents.
    EXPECT_TRUE(gui_record(engine, inner)->children.empty());
    EXPECT_EQ(gui_record(engine, leaf)->layout, root);
}

TEST_F(ObjectNatives, fixed_answers_include_get_enabled) {
    const std::uint32_t layer = object(layout(), WidgetKind::Layer);
    EXPECT_EQ(call("GuiObject", "getEnabled", layer).int_payload(), 1);
    // The object is a Layer, yet the call under "Layout" still gets the fixed scale of 1.0.
    EXPECT_EQ(call("Layout", "getScale", layer).double_payload(), 1.0);
    EXPECT_EQ(call("GuiObject", "getTop", 99999).int_payload(), 0);  // no live object
}

TEST_F(ObjectNatives, the_mouse_is_over_an_object_inside_its_rectangle_in_the_mouse_layout) {
    const std::uint32_t root = layout();
    const std::uint32_t group = object(root, WidgetKind::Group, {{"x", "10"}, {"y", "10"}, {"w", "50"}, {"h", "50"}});
    const std::uint32_t layer = object(group, WidgetKind::Layer, {{"x", "5"}, {"y", "5"}, {"w", "10"}, {"h", "10"}});
    engine.mouse_layout = root;
    engine.mouse_x = 16;
    engine.mouse_y = 16;
    // Offsets add up through the parents: the layer starts at 10 + 5 = 15 and is 10 wide, so it
    // covers 15 to 24 and 16 is inside.
    EXPECT_EQ(call("GuiObject", "isMouseOverRect", layer).int_payload(), 1);
    engine.mouse_x = 25;
    // The right edge is exclusive, so x 25 is already outside while y 16 is still within.
    EXPECT_EQ(call("GuiObject", "isMouseOverRect", layer).int_payload(), 0);
    gui_record(engine, layer)->mouse_inside = true;
    // The flag alone is enough for a yes, even with the pointer still at x 25, outside the
    // rectangle.
    EXPECT_EQ(call("GuiObject", "isMouseOverRect", layer).int_payload(), 1);
}

}  // namespace
}  // namespace tolvex::wal::engine
