/*
 * Answers the System methods through one switch on the native's number. Getters read the engine's
 * last player snapshot, and commands only queue an action for the host. Setters do both: they
 * queue the action, then dispatch a changed copy of the snapshot so that scripts see the new value
 * at once. Window and group calls work on the skin's containers and the engine's object table, and
 * stored values share one map from key to text. A number the switch does not know is offered to
 * the text natives and then to the time natives.
 */
#include "wal/engine/natives/system_natives.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/object_table.h"
#include "wal/engine/natives/native_args.h"
#include "wal/engine/natives/system_text_natives.h"
#include "wal/engine/natives/system_time_natives.h"
#include "wal/engine/skin_objects/containers.h"
#include "wal/engine/skin_objects/gui_object.h"
#include "wal/engine/skin_objects/player_events.h"
#include "wal/engine/skin_objects/standard_actions.h"
#include "wal/maki/class_registry.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"

namespace tolvex::wal::engine::natives {

using maki::MakiValue;

namespace {

using Kind = EngineActionKind;

// Leaves the snapshot untouched, so a getter such as getStatus called right after play still reads
// the old state until last_player is next updated.
MakiValue queue_player_command(SkinEngine& engine, EngineAction action) {
    queue_engine_action(engine.pending_actions, std::move(action));
    return {};
}

// A setter: queue the action, then hand the changed snapshot in, so its event fires before the native
// returns and the next getter already reads the new value.
template <typename Change>
MakiValue set_player(SkinEngine& engine, EngineAction action, Change change) {
    // The request is queued before the event fires, so whatever the event's handlers queue is
    // added after it.
    queue_engine_action(engine.pending_actions, std::move(action));
    // The change is made on a copy, so last_player still holds the old values when the dispatcher
    // gets the new ones.
    PlayerSnapshot snapshot = engine.last_player;
    change(snapshot);
    dispatch_player_events(engine, std::move(snapshot));
    return {};
}

// Keeps a missing key apart from a key stored with empty text: only the missing one gives no
// value, so the string getters use the script's default for that case alone.
std::optional<std::string> stored(const SkinEngine& engine, const std::string& key) {
    const auto found = engine.script_store.find(key);
    if (found == engine.script_store.end())
        return std::nullopt;
    return found->second;
}

// Values are kept as text, so the number is parsed on each read. A missing key and text that does
// not parse both fall back to the script's own default, whose position among the arguments is
// default_at: 2 for the private getter, 1 for the public one.
MakiValue stored_int(const SkinEngine& engine, const std::string& key, Args args, std::size_t default_at) {
    if (const auto text = stored(engine, key)) {
        if (const auto number = maki::parse_int_text(*text))
            return MakiValue::from_int(*number);
    }
    return MakiValue::from_int(arg_int(args, default_at));
}

void store(SkinEngine& engine, std::string key, std::string value) {
    (void)store_text(engine, std::move(key), std::move(value));
}

// The hidden group that new groups hang under until a script moves them (re-made when it was deleted).
std::optional<std::uint32_t> limbo_group(SkinEngine& engine) {
    // The remembered id counts only while its slot is live; otherwise a new group is made below
    // and its id replaces the old one.
    if (engine.limbo_group && live_slot(engine, *engine.limbo_group))
        return engine.limbo_group;
    const auto id = append_object(engine, ObjectKind::Gui, maki::class_id_by_name("Group"));
    if (!id)
        return std::nullopt;
    auto record = std::make_unique<GuiRecord>(new_gui_record(WidgetKind::Group, {{"id", "_limbo"}}));
    record->rect = {0, 0, 320, 200};
    // The record is attached before the id is remembered, so later calls find a holder that
    // already has its name and rectangle.
    engine.objects[*id].body->gui = std::move(record);
    engine.limbo_group = id;
    return id;
}

MakiValue new_group(SkinEngine& engine, std::uint16_t script, const std::string& group_id) {
    // The definition is looked up first, so an unknown group name does not create the hidden
    // holder. Each failure in this function gives the script the absent object.
    if (!engine.skin->has_group_definition(maki::ascii_lower(group_id)))
        return MakiValue::absent_object();
    const auto holder = limbo_group(engine);
    if (!holder)
        return MakiValue::absent_object();
    const auto made = engine.skin->instantiate_group(engine, *holder, group_id);
    if (!made)
        return MakiValue::absent_object();
    // The new group is listed among the objects its script owns. A script number past the table
    // skips the listing, but the group is still returned.
    if (script < engine.scripts.size())
        engine.scripts[script].owned_objects.push_back(*made);
    return MakiValue::object(*made);
}

// A name that matches no container changes nothing, and the script gets null either way. The
// toggle buttons are synchronized after the change, because before it they would be matched to the
// old visibility.
MakiValue show_named_window(SkinEngine& engine, const std::string& name, bool visible) {
    if (const auto container = find_container(engine, name)) {
        set_container_visible(engine, *container, visible);
        sync_toggle_buttons(engine);
    }
    return {};
}

}  // namespace

MakiValue maki_system_natives(SkinEngine& engine, std::uint16_t script, maki::NativeId native, Args args) {
    using N = maki::NativeId;
    // This is a reference, not a copy, so each getter reads the state as it stands at the time of
    // its call.
    const PlayerSnapshot& player = engine.last_player;
    switch (native) {
        case N::System_play:
            return queue_player_command(engine, EngineAction::plain(Kind::Play));
        case N::System_pause:
            return queue_player_command(engine, EngineAction::plain(Kind::Pause));
        case N::System_stop:
            return queue_player_command(engine, EngineAction::plain(Kind::Stop));
        case N::System_next:
            return queue_player_command(engine, EngineAction::plain(Kind::Next));
        case N::System_previous:
            return queue_player_command(engine, EngineAction::plain(Kind::Previous));
        case N::System_eject:
            return queue_player_command(engine, EngineAction::plain(Kind::Eject));
        case N::System_seekTo:
            return queue_player_command(engine, EngineAction::with_value(Kind::Seek, arg_int(args, 0)));
        case N::System_minimizeApplication:
            return queue_player_command(engine, EngineAction::plain(Kind::Minimize));
        case N::System_navigateUrl:
        case N::System_navigateUrlBrowser:
            return queue_player_command(engine, EngineAction::with_text(Kind::OpenUrl, arg_text(args, 0)));
        case N::System_messageBox:
            // The message is only queued; the script gets 1 at once, without waiting for the host
            // to show it or for the user to respond.
            queue_engine_action(engine.pending_actions, EngineAction::with_text(Kind::MessageBox, arg_text(args, 0)));
            return MakiValue::from_int(1);
        case N::System_setVolume: {
            // Clamping comes before the value is used, so the queued action and the snapshot carry
            // the same number: 300 becomes 255 in both, and -5 becomes 0. The lambda may capture
            // the local by reference because set_player runs it before returning.
            const std::int32_t volume = clamp_int(arg_int(args, 0), 0, 255);
            return set_player(engine, EngineAction::with_value(Kind::SetVolume, volume),
                              [&](PlayerSnapshot& s) { s.volume = volume; });
        }
        case N::System_setEqBand: {
            // The clamp also keeps the array index below in range: band 12 becomes 9 and band -1
            // becomes 0.
            const std::int32_t band = clamp_int(arg_int(args, 0), 0, 9);
            const std::int32_t value = clamp_int(arg_int(args, 1), -127, 127);
            return set_player(engine, EngineAction::eq_band(static_cast<std::uint64_t>(band), value),
                              [&](PlayerSnapshot& s) { s.eq_bands[static_cast<std::size_t>(band)] = value; });
        }
        case N::System_setEqPreamp: {
            const std::int32_t value = clamp_int(arg_int(args, 0), -127, 127);
            return set_player(engine, EngineAction::with_value(Kind::SetEqPreamp, value),
                              [&](PlayerSnapshot& s) { s.eq_preamp = value; });
        }
        case N::System_setEq: {
            // Any nonzero argument turns the equalizer on.
            const bool on = arg_int(args, 0) != 0;
            return set_player(engine, EngineAction::with_flag(Kind::SetEqEnabled, on),
                              [&](PlayerSnapshot& s) { s.eq_on = on; });
        }
        case N::System_getStatus:
            return MakiValue::from_int(player.status);
        case N::System_getPosition:
            return MakiValue::from_int(player.position_ms);
        case N::System_getPlayItemLength:
            // A length of zero or less is reported as -1, so a script can tell that there is no
            // usable length; 1 ms is still given as 1.
            return MakiValue::from_int(player.length_ms < 1 ? -1 : player.length_ms);
        case N::System_getVolume:
            return MakiValue::from_int(player.volume);
        case N::System_getEqBand:
            // Uses the same clamp as setEqBand, so an index out of range reads the band that a set
            // with that index would have changed.
            return MakiValue::from_int(player.eq_bands[static_cast<std::size_t>(clamp_int(arg_int(args, 0), 0, 9))]);
        case N::System_getEqPreamp:
            return MakiValue::from_int(player.eq_preamp);
        case N::System_getEq:
            return MakiValue::from_int(player.eq_on ? 1 : 0);
        case N::System_getLeftVuMeter:
            return MakiValue::from_int(player.vu_left);
        case N::System_getRightVuMeter:
            return MakiValue::from_int(player.vu_right);
        case N::System_getPlaylistLength:
            return MakiValue::from_int(player.playlist_length);
        case N::System_getPlaylistIndex:
            return MakiValue::from_int(player.playlist_index);
        case N::System_getPlayItemString:
            return MakiValue::from_text(player.locator);
        case N::System_getSongInfoText:
        // The translated form gives the same text as the plain one.
        case N::System_getSongInfoTextTranslated:
            return MakiValue::from_text(player.info);
        case N::System_getPlayItemDisplayTitle:
            // Artist "A" and title "B" give "A - B"; without an artist the title stands alone,
            // with no leading dash.
            return MakiValue::from_text(player.artist.empty() ? player.title : player.artist + " - " + player.title);
        case N::System_getPlayItemMetaDataString: {
            // The field name is lowered first, so "Title" and "TITLE" both find the title. A field
            // not listed here gives empty text.
            const std::string field = maki::ascii_lower(arg_text(args, 0));
            if (field == "title")
                return MakiValue::from_text(player.title);
            if (field == "artist")
                return MakiValue::from_text(player.artist);
            if (field == "album")
                return MakiValue::from_text(player.album);
            // The milliseconds are written out as they are, without the -1 rule of
            // getPlayItemLength: a length of 0 reads "0" here and -1 there.
            if (field == "length")
                return MakiValue::from_text(maki::format_int_text(player.length_ms));
            return MakiValue::from_text("");
        }
        case N::System_getRuntimeVersion:
            return MakiValue::from_double(5.66);
        case N::System_getDecoderName:
            return MakiValue::from_text("Tolvex");
        case N::System_isAppActive:
        case N::System_isDesktopAlphaAvailable:
        case N::System_isTransparencyAvailable:
            return MakiValue::from_int(1);
        // One screen of 1920 x 1080 wherever a script asks: a screen of no width at some point would make a
        // skin that fits itself to the screen resize without end.
        case N::System_getViewportWidth:
        case N::System_getViewportWidthFromGuiObject:
        case N::System_getMonitorWidth:
        case N::System_getMonitorWidthFromGuiObject:
        case N::System_getViewportWidthFromPoint:
        case N::System_getMonitorWidthFromPoint:
            return MakiValue::from_int(1920);
        case N::System_getViewportHeight:
        case N::System_getViewportHeightFromGuiObject:
        case N::System_getMonitorHeight:
        case N::System_getMonitorHeightFromGuiObject:
        case N::System_getViewportHeightFromPoint:
        case N::System_getMonitorHeightFromPoint:
            return MakiValue::from_int(1080);
        // The origin is zero to match the single screen above, so a script that adds left and
        // width gets a right edge at 1920, and top plus height gives 1080.
        case N::System_getMonitorLeft:
        case N::System_getMonitorLeftFromGuiObject:
        case N::System_getMonitorLeftFromPoint:
        case N::System_getMonitorTop:
        case N::System_getMonitorTopFromGuiObject:
        case N::System_getMonitorTopFromPoint:
        case N::System_getViewportLeft:
        case N::System_getViewportLeftFromGuiObject:
        case N::System_getViewportLeftFromPoint:
        case N::System_getViewportTop:
        case N::System_getViewportTopFromGuiObject:
        case N::System_getViewportTopFromPoint:
            return MakiValue::from_int(0);
        case N::System_getMousePosX:
            return MakiValue::from_int(engine.mouse_x);
        case N::System_getMousePosY:
            return MakiValue::from_int(engine.mouse_y);
        case N::System_getParam:
            // A script number past the table reads as an empty parameter.
            return MakiValue::from_text(script < engine.scripts.size() ? engine.scripts[script].param : std::string());
        case N::System_getScriptGroup:
            return object_value(script < engine.scripts.size() ? engine.scripts[script].group : std::nullopt);
        case N::System_getSkinName:
            return MakiValue::from_text(engine.skin->skin_name());
        case N::System_getContainer:
            return object_value(find_container(engine, arg_text(args, 0)));
        // No container is added to the skin here. The one found under the name is realized first
        // and then handed back, so the script receives it ready for use; an unknown name skips the
        // realizing.
        case N::System_newDynamicContainer: {
            const auto container = find_container(engine, arg_text(args, 0));
            if (container)
                engine.skin->realize_container(engine, *container);
            return object_value(container);
        }
        case N::System_showWindow:
            return show_named_window(engine, arg_text(args, 0), true);
        case N::System_hideWindow:
        case N::System_hideNamedWindow:
            return show_named_window(engine, arg_text(args, 0), false);
        case N::System_isNamedWindowVisible: {
            const auto container = find_container(engine, arg_text(args, 0));
            // Two things can be missing, the container and its record, and either one counts as
            // not visible.
            const ContainerRecord* record = container ? container_record(engine, *container) : nullptr;
            return MakiValue::from_bool(record && record->visible ? 1 : 0);
        }
        case N::System_newGroup:
        case N::System_newGroupAsLayout:
            return new_group(engine, script, arg_text(args, 0));
        case N::System_isObjectValid:
            // The argument must be a present object before its id may be read; the slot lookup
            // then tells whether that id still names a live object.
            return MakiValue::from_bool(
                !args.empty() && args[0].is_present_object() && live_slot(engine, args[0].object_id()) ? 1 : 0);
        case N::System_triggerAction: {
            // The object is optional: without one the action still runs, with id 0.
            const std::uint32_t id = !args.empty() && args[0].is_present_object() ? args[0].object_id() : 0;
            run_standard_action(engine, id, arg_text(args, 1), arg_text(args, 2));
            return {};
        }
        case N::System_getPrivateString: {
            // A private key is the first two arguments joined by an underscore, looked up in the
            // same map that public values use: "eq" and "on" become "eq_on". The getters and
            // setters must build it the same way, or a stored value would not be found again.
            const auto value = stored(engine, arg_text(args, 0) + "_" + arg_text(args, 1));
            return string_value(engine, value ? *value : arg_text(args, 2));
        }
        case N::System_getPrivateInt:
            return stored_int(engine, arg_text(args, 0) + "_" + arg_text(args, 1), args, 2);
        case N::System_setPrivateString:
        case N::System_setPrivateInt:
            // Strings and integers share one path because both are stored as text; stored_int
            // parses the number back when it is read.
            store(engine, arg_text(args, 0) + "_" + arg_text(args, 1), arg_text(args, 2));
            return {};
        case N::System_getPublicString: {
            const auto value = stored(engine, arg_text(args, 0));
            return string_value(engine, value ? *value : arg_text(args, 1));
        }
        case N::System_getPublicInt:
            return stored_int(engine, arg_text(args, 0), args, 1);
        case N::System_setPublicString:
        case N::System_setPublicInt:
            store(engine, arg_text(args, 0), arg_text(args, 1));
            return {};
        default:
            break;
    }
    // An empty optional means the number was not recognized, which differs from an answer of 0 or
    // empty text, so only then is the next group of natives tried.
    if (auto value = system_text_native(engine, native, args))
        return std::move(*value);
    if (auto value = system_time_native(engine, native, args))
        return std::move(*value);
    return MakiValue::from_int(0);
}

}  // namespace tolvex::wal::engine::natives
