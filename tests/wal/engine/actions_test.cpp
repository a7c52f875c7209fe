/*
 * Drives the skin engine through action strings, simulated clicks and container calls, then checks
 * what they leave behind. Player commands are not carried out here: they are appended to
 * engine.pending_actions, which nothing drains between clicks, so later checks in a test see
 * earlier requests too. Window commands change container records directly, and events reach small
 * scripts that write a text log. Those scripts have to be attached before the click or call whose
 * events they record. Each test gets a fresh engine from the fixture, so state never passes from
 * one test to another.
 */
#include "support/wal/skin_fixture.h"
#include "wal/engine/core/object_table.h"
#include "wal/engine/skin_objects/activation.h"
#include "wal/engine/skin_objects/containers.h"
#include "wal/engine/skin_objects/standard_actions.h"

#include <gtest/gtest.h>

namespace tolvex::wal::engine {
namespace {

using Kind = EngineActionKind;

// "queued" is the entire expected queue in order, so an empty list states that the action must
// request nothing at all.
struct ActionCase {
    std::string_view name;
    std::string_view action;
    std::string_view param;
    std::vector<EngineAction> queued;
};

// A reset is ten separate requests, bands 0 to 9 in ascending order, each set to 0; the comparison
// fails if the order changes.
std::vector<EngineAction> eq_reset() {
    std::vector<EngineAction> actions;
    for (std::uint64_t band = 0; band < 10; ++band)
        actions.push_back(EngineAction::eq_band(band, 0));
    return actions;
}

// The numbers follow from the volume of 250 and position of 3000 ms set in the test body. Volume
// down gives 250 - 12 = 238, and volume up stops at 255. Rewinding 5000 ms stops at 0, and
// forwarding gives 8000. The toggles show the fixture's defaults: equalizer on, shuffle off,
// repeat 0. Action names match in any case, yet menu requests carry the text as it was typed. The
// "pe_" prefix alone makes a menu request, but "pe" does not. With no container to toggle, the
// library and playlist fall back to requests.
const ActionCase ACTION_CASES[] = {
    {"play", "PLAY", "", {EngineAction::plain(Kind::Play)}},
    {"pause", "pause", "", {EngineAction::plain(Kind::Pause)}},
    {"prev", "prev", "", {EngineAction::plain(Kind::Previous)}},
    {"eject_dir", "eject_dir", "", {EngineAction::plain(Kind::Eject)}},
    {"volume_up_at_250_stops_at_255", "volume_up", "", {EngineAction::with_value(Kind::SetVolume, 255)}},
    {"volume_down", "volume_down", "", {EngineAction::with_value(Kind::SetVolume, 238)}},
    {"mute", "mute", "", {EngineAction::with_value(Kind::SetVolume, 0)}},
    {"rewind_5s_at_3000_stops_at_0", "rewind_5s", "", {EngineAction::with_value(Kind::Seek, 0)}},
    {"ffwd_5s_has_no_upper_bound", "ffwd_5s", "", {EngineAction::with_value(Kind::Seek, 8000)}},
    {"eq_toggle", "eq_toggle", "", {EngineAction::with_flag(Kind::SetEqEnabled, false)}},
    {"eq_reset_queues_ten_bands", "eq_reset", "", eq_reset()},
    {"toggle_shuffle", "toggle_shuffle", "", {EngineAction::with_flag(Kind::SetShuffle, true)}},
    {"toggle_repeat", "toggle_repeat", "", {EngineAction::with_value(Kind::SetRepeat, 1)}},
    {"minimize", "minimize", "", {EngineAction::plain(Kind::Minimize)}},
    {"preferences", "wa5:prefs", "", {EngineAction::plain(Kind::ShowMainWindow)}},
    {"toggle_library_without_a_container", "toggle", "library", {EngineAction::plain(Kind::ShowLibrary)}},
    {"toggle_guid_ml", "toggle", " guid:ML ", {EngineAction::plain(Kind::ShowLibrary)}},
    {"toggle_playlist_without_a_container", "toggle", "playlist", {EngineAction::plain(Kind::ShowMainWindow)}},
    {"menu_keeps_its_case", "MENUfoo", "", {EngineAction::with_text(Kind::Menu, "MENUfoo")}},
    {"pe_underscore_alone", "pe_", "", {EngineAction::with_text(Kind::Menu, "pe_")}},
    {"trackmenu_in_capitals", "TRACKMENU", "", {EngineAction::with_text(Kind::Menu, "TRACKMENU")}},
    {"pe_alone_is_nothing", "pe", "", {}},
    {"unknown", "fly", "", {}},
    {"close_without_a_container", "close", "", {}},
};

// SkinFixture already brings the gtest Test base, so only WithParamInterface is added;
// TestWithParam would bring in a second one.
class StandardActions : public SkinFixture, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(StandardActions, queue_their_requests) {
    engine.last_player.volume = 250;
    engine.last_player.position_ms = 3000;
    // The 0 stands where other tests pass the clicked button, so these cases cannot depend on a
    // widget or on the container around it.
    run_standard_action(engine, 0, GetParam().action, GetParam().param);
    EXPECT_EQ(engine.pending_actions, GetParam().queued);
}

// gtest needs these names to be unique and made of letters, digits and underscores, which
// restricts what the name column may hold.
INSTANTIATE_TEST_SUITE_P(Engine, StandardActions, ::testing::ValuesIn(ACTION_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class Activation : public SkinFixture {
protected:
    // An object inside the current layout of a container.
    std::uint32_t in_container(std::string_view container_id, WidgetKind kind, ParamList params,
                               std::string_view class_name = "Button") {
        // Each call adds another container with a single layout, and the new object goes into that
        // layout. This gives the object a container in its record, which closing and switching
        // need.
        const std::uint32_t container = testing::add_test_container(engine, std::string(container_id), {"normal"});
        const std::uint32_t layout_id = container_record(engine, container)->layouts[0];
        return object(layout_id, kind, std::move(params), class_name);
    }
};

TEST_F(Activation, close_on_the_main_container_asks_to_leave_and_elsewhere_hides) {
    const std::uint32_t main_button = in_container("MAIN", WidgetKind::Button, {{"action", "close"}});
    // "Close_Window" in another case and another container checks that both spellings of the
    // action lead to the same code, and that the container id decides the outcome: "MAIN" asks the
    // player to close, "eq" is merely hidden.
    const std::uint32_t eq_button = in_container("eq", WidgetKind::Button, {{"action", "Close_Window"}});
    const std::uint32_t eq = *gui_record(engine, eq_button)->container;
    // Containers start hidden, so without this the later check that "eq" is not visible would pass
    // even if the click did nothing.
    set_container_visible(engine, eq, true);
    activate_object(engine, main_button, MouseButton::Left);
    EXPECT_EQ(engine.pending_actions, std::vector<EngineAction>{EngineAction::plain(Kind::ClosePlayer)});
    activate_object(engine, eq_button, MouseButton::Left);
    EXPECT_FALSE(container_record(engine, eq)->visible);
    // Hiding a window queues nothing; the one entry is still the ClosePlayer from the first
    // button.
    EXPECT_EQ(engine.pending_actions.size(), 1u);
}

TEST_F(Activation, a_right_click_passes_param_1_and_never_switches) {
    const std::uint32_t play = in_container("main", WidgetKind::Button, {{"action", "play"}});
    // The number beside each event is its parameter count. Both click events are hooked so that
    // the log also proves the left-click one stayed silent.
    const std::uint16_t recorder = record_events(play, {{"onRightClick", 0}, {"onLeftClick", 0}}, "Button");
    activate_object(engine, play, MouseButton::Right);
    EXPECT_EQ(engine.pending_actions, std::vector<EngineAction>{EngineAction::plain(Kind::Play)});
    EXPECT_EQ(log_of(recorder), "onRightClick() ");
    const std::uint32_t container = testing::add_test_container(engine, "c", {"a", "b"});
    // "b" is the layout at index 1. The left click on the same button does move the index from 0
    // to 1, so the unchanged 0 after the right click is due to the mouse button and not to a wrong
    // parameter.
    const std::uint32_t switcher = object(container_record(engine, container)->layouts[0], WidgetKind::Button,
                                          {{"action", "SWITCH"}, {"param", "b"}});
    activate_object(engine, switcher, MouseButton::Right);
    EXPECT_EQ(container_record(engine, container)->current_layout, 0u);
    activate_object(engine, switcher, MouseButton::Left);
    EXPECT_EQ(container_record(engine, container)->current_layout, 1u);
}

TEST_F(Activation, toggle_buttons_flip_unless_autotoggle_is_off) {
    const std::uint32_t root = layout();
    const std::uint32_t toggle = object(root, WidgetKind::ToggleButton, {{"action", "mute"}}, "ToggleButton");
    const std::uint16_t recorder =
        record_events(toggle, {{"onLeftClick", 0}, {"onToggle", 1}, {"onActivate", 1}}, "ToggleButton");
    activate_object(engine, toggle, MouseButton::Left);
    EXPECT_TRUE(gui_record(engine, toggle)->activated);
    // The order is part of the contract: the click event comes first, then onToggle and
    // onActivate, both with the new state.
    EXPECT_EQ(log_of(recorder), "onLeftClick() onToggle(1) onActivate(1) ");
    // With autotoggle off the click leaves the activated state alone but still runs the action.
    // The check uses back() because the mute request from the first button is already in the
    // queue.
    const std::uint32_t fixed = object(root, WidgetKind::ToggleButton, {{"autotoggle", "0"}, {"action", "stop"}});
    activate_object(engine, fixed, MouseButton::Left);
    EXPECT_FALSE(gui_record(engine, fixed)->activated);
    EXPECT_EQ(engine.pending_actions.back(), EngineAction::plain(Kind::Stop));
}

TEST_F(Activation, n_states_buttons_cycle_their_states_and_repeat_follows_cfgvals) {
    const std::uint32_t root = layout();
    // The state advances before the action reads it, and the state is an index into cfgvals. From
    // state 0 the clicks reach 1, 2 and then 0 again, which select the values 1, -1 and 0.
    const std::uint32_t repeat =
        object(root, WidgetKind::NStatesButton, {{"action", "toggle_repeat"}, {"nstates", "3"}, {"cfgvals", "0;1;-1"}});
    for (int click = 0; click < 3; ++click)
        activate_object(engine, repeat, MouseButton::Left);
    EXPECT_EQ(engine.pending_actions, (std::vector<EngineAction>{EngineAction::with_value(Kind::SetRepeat, 1),
                                                                 EngineAction::with_value(Kind::SetRepeat, -1),
                                                                 EngineAction::with_value(Kind::SetRepeat, 0)}));
    // With one state the cycle wraps straight back to 0.
    const std::uint32_t single = object(root, WidgetKind::NStatesButton, {{"nstates", "1"}});
    activate_object(engine, single, MouseButton::Left);
    EXPECT_EQ(gui_record(engine, single)->nstates_state, 0);
    // Without an nstates parameter the button has two states, so two clicks go 0, 1, 0.
    const std::uint32_t pair = object(root, WidgetKind::NStatesButton);
    activate_object(engine, pair, MouseButton::Left);
    EXPECT_EQ(gui_record(engine, pair)->nstates_state, 1);
    activate_object(engine, pair, MouseButton::Left);
    EXPECT_EQ(gui_record(engine, pair)->nstates_state, 0);
}

TEST_F(Activation, an_action_target_gets_on_action_and_the_standard_action_is_skipped) {
    const std::uint32_t root = layout();
    const std::uint32_t receiver = object(root, WidgetKind::Layer, {{"id", "Receiver"}});
    // The target "receiver" finds the object with the id "Receiver", so ids match in any case. The
    // seven arguments of onAction begin with the action and its param, continue with four zeros
    // and end with an empty one.
    const std::uint32_t button =
        object(root, WidgetKind::Button, {{"action", "play"}, {"param", "x"}, {"action_target", "receiver"}});
    const std::uint16_t recorder = record_events(receiver, {{"onAction", 7}});
    activate_object(engine, button, MouseButton::Left);
    EXPECT_EQ(log_of(recorder), "onAction(play,x,0,0,0,0,) ");
    EXPECT_TRUE(engine.pending_actions.empty());
    // Having a target is enough to suppress the standard action: "nobody" matches no object, and
    // the play request is still not queued.
    const std::uint32_t lost = object(root, WidgetKind::Button, {{"action", "play"}, {"action_target", "nobody"}});
    activate_object(engine, lost, MouseButton::Left);
    EXPECT_TRUE(engine.pending_actions.empty());
}

TEST_F(Activation, a_time_display_toggles_remaining_time_unless_it_has_nograb) {
    const std::uint32_t root = layout();
    const std::uint32_t time = object(root, WidgetKind::Text, {{"display", "Time"}});
    activate_object(engine, time, MouseButton::Left);
    EXPECT_EQ(stored("time_remaining"), "1");
    // Clearing the flag ties the later check to the second click, since the first one changed the
    // store as well. A setting not yet stored counts as off, so the clicks store "1" and then "0".
    engine.store_dirty = false;
    activate_object(engine, time, MouseButton::Left);
    EXPECT_EQ(stored("time_remaining"), "0");
    EXPECT_TRUE(engine.store_dirty);
    // A working toggle would turn the stored "0" back into "1", so the unchanged value shows that
    // nograb blocks it.
    const std::uint32_t fixed = object(root, WidgetKind::Text, {{"display", "time"}, {"nograb", "1"}});
    activate_object(engine, fixed, MouseButton::Left);
    EXPECT_EQ(stored("time_remaining"), "0");
}

class Containers : public SkinFixture {};

TEST_F(Containers, are_found_by_id_or_by_the_last_that_holds_a_component) {
    const std::uint32_t pledit = testing::add_test_container(engine, "pledit", {"normal"});
    const std::uint32_t first_holder = testing::add_test_container(engine, "a", {"n"}, "pl");
    // The component list is split at semicolons, and this GUID names the same component as "pl" in
    // the container before it. Both containers therefore qualify, and the one added last wins.
    const std::uint32_t last_holder =
        testing::add_test_container(engine, "b", {"n"}, "x;guid:{45F3F7C1-A6F3-4EE6-A15E-125E92FC3F8D}");
    // An id match ignores case and surrounding blanks and comes before the component lookup.
    EXPECT_EQ(find_container(engine, "  PLEdit "), pledit);
    EXPECT_EQ(find_container(engine, "guid:pl"), last_holder);
    EXPECT_EQ(find_container(engine, "Playlist"), last_holder);
    EXPECT_EQ(find_container(engine, "{45F3F7C1-A6F3-4EE6-A15E-125E92FC3F8D}"), last_holder);
    EXPECT_EQ(find_container(engine, "nothing"), std::nullopt);
    EXPECT_NE(first_holder, last_holder);
    EXPECT_EQ(container_component_guid("guid:"), "");
    EXPECT_EQ(container_component_guid("word"), "");
    // The text is lower-cased but not validated: a missing closing brace passes through, whereas a
    // bare word or an empty "guid:" yields an empty string.
    EXPECT_EQ(container_component_guid("{NOT-A-GUID"), "{not-a-guid");
}

TEST_F(Containers, show_and_hide_raise_their_events_once_and_switching_is_remembered) {
    const std::uint32_t main = testing::add_test_container(engine, "Main", {"normal", "shade"});
    // Each handler takes the layout argument off the stack, then pushes the log twice, once as the
    // target of the assignment and once as the left side of the addition. Variables are numbered
    // in order of declaration, so the log is variable 1.
    const std::uint16_t system = load(R"(
        class System
        var sys System listen
        var log string ""
        var a null
        event sys onShowLayout show
        event sys onHideLayout hide
        show: popto a; push log; push log; push "show "; add; assign; pop; ret
        hide: popto a; push log; push log; push "hide "; add; assign; pop; ret
    )");
    engine.windows_changed = false;
    // The container is already hidden, so this call must neither raise an event nor mark the
    // windows as changed.
    set_container_visible(engine, main, false);
    EXPECT_FALSE(engine.windows_changed);
    set_container_visible(engine, main, true);
    EXPECT_TRUE(engine.windows_changed);
    switch_container_layout(engine, main, "normal");  // already current: nothing
    // Switching a visible container hides the old layout and shows the new one, which adds "hide
    // show " to the first "show ". The choice is stored under the lower-cased container id, with
    // the layout name spelled as the caller gave it.
    switch_container_layout(engine, main, "SHADE");
    EXPECT_EQ(stored("layout_main"), "SHADE");
    const std::uint32_t shade = container_record(engine, main)->layouts[1];
    EXPECT_EQ(visible_container_layouts(engine), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{main, shade}}));
    EXPECT_EQ(variable(system, 1).text(), "show hide show ");
    // Index 9 is outside the two layouts. Hiding must still work and mark the windows as changed,
    // but there is no layout to report, so the event log stays as it was.
    container_record(engine, main)->current_layout = 9;
    engine.windows_changed = false;
    set_container_visible(engine, main, false);
    EXPECT_TRUE(engine.windows_changed);
    EXPECT_EQ(variable(system, 1).text(), "show hide show ");
}

TEST_F(Containers, toggle_buttons_follow_windows_and_the_equalizer) {
    const std::uint32_t eq = testing::add_test_container(engine, "eq", {"normal"});
    const std::uint32_t root = layout();
    const std::uint32_t window_button = object(root, WidgetKind::ToggleButton, {{"action", "toggle"}, {"param", "eq"}});
    // This is a plain Button, so the synchronisation depends on the action and not on the widget
    // kind. It starts activated because the equalizer is on by default.
    const std::uint32_t eq_button = object(root, WidgetKind::Button, {{"action", "eq_toggle"}});
    sync_toggle_buttons(engine);
    EXPECT_FALSE(gui_record(engine, window_button)->activated);
    EXPECT_TRUE(gui_record(engine, eq_button)->activated);
    // Since "eq" exists as a container, the toggle opens it. The button lights up without another
    // sync_toggle_buttons call here, so running the action has to refresh the buttons itself.
    run_standard_action(engine, window_button, "toggle", "eq");
    EXPECT_TRUE(container_record(engine, eq)->visible);
    EXPECT_TRUE(gui_record(engine, window_button)->activated);
}

}  // namespace
}  // namespace tolvex::wal::engine
