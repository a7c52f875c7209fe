/*
 * Drives script objects of several classes by class and method name through call(), then checks
 * the answer or the engine state it leaves behind. Objects come from make() or from another
 * object's native, and their ids serve both as call targets and as indexes into engine.objects.
 * The clock, player state and stored settings are fields of the shared engine, so the tests set or
 * clear them just before the calls that depend on them. Events are checked through recorders,
 * which must be attached before the call expected to raise them.
 */
#include "support/wal/skin_fixture.h"
#include "wal/engine/core/object_table.h"
#include "wal/engine/natives/config_natives.h"

#include <gtest/gtest.h>

namespace tolvex::wal::engine {
namespace {

using maki::class_number;
using maki::ClassId;
using maki::MakiValue;
using maki::ValueKind;

MakiValue kind_int(std::int32_t value) {
    return MakiValue::from_int(value);
}

class KindNatives : public SkinFixture {
protected:
    // The returned id is the target that call() takes and the index of the object in
    // engine.objects.
    std::uint32_t make(ClassId id) { return *new_script_object(engine, 0, class_number(id)); }
};

TEST_F(KindNatives, timers_start_stop_and_keep_a_delay_of_at_least_1) {
    const std::uint32_t timer = make(ClassId::Timer);
    // A new timer is stopped, with a delay of 1000 already set.
    EXPECT_EQ(call("Timer", "getDelay", timer).int_payload(), 1000);
    EXPECT_EQ(call("Timer", "isRunning", timer).int_payload(), 0);
    (void)call("Timer", "setDelay", timer, {kind_int(-5)});
    // The delay of -5 was raised to 1, so a timer cannot end up with a zero or negative period.
    EXPECT_EQ(call("Timer", "getDelay", timer).int_payload(), 1);
    engine.now_ms = 5000;
    (void)call("Timer", "setDelay", timer, {kind_int(250)});
    (void)call("Timer", "start", timer);
    // Starting counts from the engine's clock: 5000 + 250 = 5250.
    EXPECT_EQ(engine.objects[timer].body->timer.next_due_ms, 5250);
    (void)call("Timer", "setDelay", timer, {kind_int(100)});
    // A new delay on a running timer restarts the wait from now, 5000 + 100 = 5100, instead of
    // keeping the 5250 already set.
    EXPECT_EQ(engine.objects[timer].body->timer.next_due_ms, 5100);
    EXPECT_EQ(call("Timer", "getSkipped", timer).int_payload(), 0);
}

TEST_F(KindNatives, lists_find_values_by_their_loose_equality) {
    const std::uint32_t list = make(ClassId::List);
    // On an empty list a read still answers with a payload of 0, while a search gives -1, which
    // cannot be confused with index 0.
    EXPECT_EQ(call("List", "enumItem", list, {kind_int(0)}).int_payload(), 0);
    EXPECT_EQ(call("List", "findItem", list, {kind_int(1)}).int_payload(), -1);
    (void)call("List", "addItem", list, {kind_int(0)});
    (void)call("List", "addItem", list, {MakiValue::absent_object()});
    (void)call("List", "addItem", list, {MakiValue::from_text("x")});
    // A default value and the text "0" both match the int 0 at index 0, so a search compares
    // across kinds.
    EXPECT_EQ(call("List", "findItem", list, {MakiValue()}).int_payload(), 0);
    EXPECT_EQ(call("List", "findItem", list, {MakiValue::from_text("0")}).int_payload(), 0);
    EXPECT_EQ(call("List", "findItem2", list, {kind_int(0), kind_int(2)}).int_payload(), 0);  // the start is not read
    (void)call("List", "removeItem", list, {kind_int(0)});
    // Removing int 0 moves the absent object down from index 1 to index 0, so the same search now
    // answers 0 for a different item.
    EXPECT_EQ(call("List", "findItem", list, {kind_int(0)}).int_payload(), 0);  // the absent object matches int 0
    EXPECT_EQ(call("List", "getNumItems", list).int_payload(), 2);
}

TEST_F(KindNatives, bit_lists_grow_to_a_set_position_and_shrink_to_nothing) {
    const std::uint32_t bits = make(ClassId::BitList);
    (void)call("BitList", "setItem", bits, {kind_int(4), MakiValue::from_bool(1)});
    // Setting position 4 of an empty list makes it 5 long, and the skipped positions read as 0.
    EXPECT_EQ(call("BitList", "getSize", bits).int_payload(), 5);
    EXPECT_EQ(call("BitList", "getItem", bits, {kind_int(2)}).int_payload(), 0);
    const MakiValue fourth = call("BitList", "getItem", bits, {kind_int(4)});
    // The kind is checked besides the payload because an int 1 would have the same payload as a
    // true bool.
    EXPECT_TRUE(fourth.is(ValueKind::Bool));
    EXPECT_EQ(fourth.int_payload(), 1);
    (void)call("BitList", "setSize", bits, {kind_int(-1)});
    // A negative size empties the list instead of failing.
    EXPECT_EQ(call("BitList", "getSize", bits).int_payload(), 0);
}

TEST_F(KindNatives, popup_menus_count_entries_and_never_show) {
    const std::uint32_t menu = make(ClassId::PopupMenu);
    (void)call("PopupMenu", "addCommand", menu, {MakiValue::from_text("a"), kind_int(7), MakiValue::from_bool(0)});
    (void)call("PopupMenu", "addCommand", menu, {MakiValue::from_text("b"), kind_int(7)});
    (void)call("PopupMenu", "addSeparator", menu);
    (void)call("PopupMenu", "addSubMenu", menu, {MakiValue::object(menu), MakiValue::from_text("sub")});
    (void)call("PopupMenu", "checkCommand", menu, {kind_int(7), MakiValue::from_bool(1)});
    // Both commands were added with the number 7, so one checkCommand marks both entries, not just
    // the first match.
    EXPECT_TRUE(engine.objects[menu].body->menu[0].checked);
    EXPECT_TRUE(engine.objects[menu].body->menu[1].checked);
    // Two commands, the separator and the submenu all count, giving 4. The submenu refers to the
    // menu itself and still counts as one entry.
    EXPECT_EQ(call("PopupMenu", "getNumCommands", menu).int_payload(), 4);
    // The popup answers -1 at once and queues no action, so a script gets a result without
    // anything being shown.
    EXPECT_EQ(call("PopupMenu", "popAtMouse", menu).int_payload(), -1);
    EXPECT_TRUE(engine.pending_actions.empty());
}

TEST_F(KindNatives, the_playlist_editor_gives_the_queues_place_and_asks_for_the_main_window) {
    const std::uint32_t pledit = make(ClassId::PlEdit);
    // With no player state set, the index is -1 rather than 0, which would name a first track.
    EXPECT_EQ(call("PlEdit", "getCurrentIndex", pledit).int_payload(), -1);
    EXPECT_EQ(call("PlEdit", "getNumTracks", pledit).int_payload(), 0);
    // The natives read the last player state kept in the engine, so changing it here is enough to
    // change their answers.
    engine.last_player.playlist_index = 2;
    engine.last_player.playlist_length = 5;
    EXPECT_EQ(call("PlEdit", "getCurrentIndex", pledit).int_payload(), 2);
    EXPECT_EQ(call("PlEdit", "getNumTracks", pledit).int_payload(), 5);
    EXPECT_EQ(call("PlEdit", "getTitle", pledit, {kind_int(0)}).text(), "");
    EXPECT_TRUE(call("PlEdit", "playTrack", pledit, {kind_int(0)}).is(ValueKind::Null));
    EXPECT_TRUE(call("PlEdit", "showTrack", pledit, {kind_int(0)}).is(ValueKind::Null));
    // Comparing the whole vector proves that the two calls above leave exactly one action between
    // them.
    EXPECT_EQ(engine.pending_actions, std::vector<EngineAction>{EngineAction::plain(EngineActionKind::ShowMainWindow)});
}

TEST_F(KindNatives, config_handles_name_shared_keys_and_notify_their_twins) {
    const std::uint32_t config = make(ClassId::WinampConfig);
    const MakiValue skin_group = call("WinampConfig", "getGroup", config, {MakiValue::from_text("Skin")});
    (void)call("WinampConfigGroup", "setInt", skin_group.object_id(), {MakiValue::from_text("Volume"), kind_int(12)});
    // Group and name are joined into one lower-case key, so "Skin" and "Volume" become
    // cfg_skin_volume.
    EXPECT_EQ(stored("cfg_skin_volume"), "12");
    EXPECT_EQ(natives::find_named_entry(engine.script_store, natives::config_key_text("SKIN", "Volume")), "12");
    EXPECT_EQ(natives::find_named_entry(engine.script_store, "cfg_skin_other"), std::nullopt);
    const MakiValue other = call("WinampConfig", "getGroup", config, {MakiValue::from_text("SKIN")});
    // Each getGroup call here makes its own object, yet both reach the same stored value, as the
    // 12 read through the second handle shows.
    EXPECT_NE(other.object_id(), skin_group.object_id());
    EXPECT_EQ(call("WinampConfigGroup", "getInt", other.object_id(), {MakiValue::from_text("volume")}).int_payload(),
              12);
    EXPECT_EQ(call("WinampConfigGroup", "getBool", other.object_id(), {MakiValue::from_text("never")}).int_payload(),
              0);

    const std::uint32_t store = make(ClassId::Config);
    const std::uint32_t item = call("Config", "getItem", store, {MakiValue::from_text("Look")}).object_id();
    const std::uint32_t first =
        call("ConfigItem", "newAttribute", item, {MakiValue::from_text("mode"), MakiValue::from_text("red")})
            .object_id();
    // Cleared so that the check below can show that declaring an existing attribute writes
    // nothing: the value stays red and the default blue is dropped.
    engine.store_dirty = false;
    (void)call("ConfigItem", "newAttribute", item, {MakiValue::from_text("mode"), MakiValue::from_text("blue")});
    EXPECT_EQ(call("ConfigAttribute", "getData", first).text(), "red");
    EXPECT_FALSE(engine.store_dirty);
    // The twin repeats the exact spelling "mode" while the cousin uses "Mode", which separates the
    // rule for notifying from the rule for storage.
    const std::uint32_t twin = call("ConfigItem", "getAttribute", item, {MakiValue::from_text("mode")}).object_id();
    const std::uint32_t cousin = call("ConfigItem", "getAttribute", item, {MakiValue::from_text("Mode")}).object_id();
    const std::uint16_t first_log = record_events(first, {{"onDataChanged", 0}}, "ConfigAttribute");
    const std::uint16_t twin_log = record_events(twin, {{"onDataChanged", 0}}, "ConfigAttribute");
    const std::uint16_t cousin_log = record_events(cousin, {{"onDataChanged", 0}}, "ConfigAttribute");
    (void)call("ConfigAttribute", "setData", twin, {MakiValue::from_text("red")});
    // Red is already the stored value, so setting it again raises no event.
    EXPECT_EQ(log_of(first_log), "");
    (void)call("ConfigAttribute", "setData", twin, {MakiValue::from_text("green")});
    // A real change notifies every handle spelled the same, not just the one it was set through.
    // The cousin hears nothing but still reads green, because storage ignores case and
    // notification does not.
    EXPECT_EQ(log_of(first_log), "onDataChanged() ");
    EXPECT_EQ(log_of(twin_log), "onDataChanged() ");
    EXPECT_EQ(log_of(cousin_log), "");
    EXPECT_EQ(call("ConfigAttribute", "getData", cousin).text(), "green");
    EXPECT_TRUE(engine.store_dirty);
    // The target is a ConfigItem, not an attribute, so setData answers null.
    EXPECT_TRUE(call("ConfigAttribute", "setData", item, {MakiValue::from_text("x")}).is(ValueKind::Null));
    EXPECT_EQ(call("ConfigItem", "getGuid", item).text(), "");
}

TEST_F(KindNatives, containers_show_switch_and_enumerate_their_layouts) {
    const std::uint32_t container = testing::add_test_container(engine, "Main", {"normal", "shade"});
    const std::uint16_t recorder = record_events(
        container, {{"onShowLayout", 1}, {"onSwitchToLayout", 1}, {"onBeforeSwitchToLayout", 2}}, "Container");
    (void)call("Container", "show", container);
    EXPECT_TRUE(container_record(engine, container)->visible);
    EXPECT_EQ(skin.realized, 1);
    (void)call("Container", "switchToLayout", container, {MakiValue::from_text("SHADE")});
    EXPECT_EQ(container_record(engine, container)->current_layout, 1u);
    // The layout is found in any case, but the name is stored as the caller wrote it, so "SHADE"
    // is kept rather than "shade".
    EXPECT_EQ(stored("layout_main"), "SHADE");
    // The "before" event must precede the switch event. Layout arguments are logged as empty text,
    // so (,) stands for two arguments and () for one.
    EXPECT_EQ(log_of(recorder), "onShowLayout() onBeforeSwitchToLayout(,) onSwitchToLayout() ");
    // With two layouts the valid indexes are 0 and 1, and either side of that range gives no
    // object.
    EXPECT_FALSE(call("Container", "enumLayout", container, {kind_int(-1)}).is_present_object());
    EXPECT_FALSE(call("Container", "enumLayout", container, {kind_int(2)}).is_present_object());
    EXPECT_EQ(call("Container", "getNumLayouts", container).int_payload(), 2);
    EXPECT_EQ(call("Container", "getCurLayout", container).object_id(),
              container_record(engine, container)->layouts[1]);
    EXPECT_EQ(call("Container", "getId", container).text(), "Main");
    EXPECT_EQ(call("Container", "isDynamic", container).int_payload(), 0);
}

}  // namespace
}  // namespace tolvex::wal::engine
