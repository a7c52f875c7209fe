#include "wal/engine/natives/system_natives.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/object_table.h"
#include "wal/engine/gui/gui_object.h"
#include "wal/engine/natives/native_args.h"
#include "wal/engine/natives/system_text_natives.h"
#include "wal/engine/natives/system_time_natives.h"
#include "wal/engine/skin_objects/containers.h"
#include "wal/engine/skin_objects/player_events.h"
#include "wal/engine/skin_objects/standard_actions.h"
#include "wal/maki/class_registry.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"

#include <unordered_map>

namespace tolvex::wal::engine::natives {

using maki::MakiValue;

namespace {

enum class SystemOp {
    // Transport and window commands.
    Play,
    Pause,
    Stop,
    Next,
    Previous,
    Eject,
    SeekTo,
    Minimize,
    NavigateUrl,
    MessageBox,
    // Player setters and getters.
    SetVolume,
    SetPan,
    SetEqBand,
    SetEqPreamp,
    SetEq,
    GetStatus,
    GetPosition,
    GetPlayItemLength,
    GetVolume,
    GetPan,
    GetEqBand,
    GetEqPreamp,
    GetEq,
    GetLeftVu,
    GetRightVu,
    GetPlayItemString,
    GetPlaylistLength,
    GetPlaylistIndex,
    GetSongInfoText,
    GetPlayItemDisplayTitle,
    GetPlayItemMetaDataString,
    // Host answers.
    GetRuntimeVersion,
    GetDecoderName,
    AnswerOne,
    Answer1920,
    Answer1080,
    AnswerZero,
    GetMousePosX,
    GetMousePosY,
    // Skin, windows and objects.
    GetParam,
    GetScriptGroup,
    GetSkinName,
    GetContainer,
    NewDynamicContainer,
    ShowWindow,
    HideWindow,
    IsNamedWindowVisible,
    NewGroup,
    IsObjectValid,
    TriggerAction,
    // Stored values.
    GetPrivateString,
    GetPrivateInt,
    SetPrivate,
    GetPublicString,
    GetPublicInt,
    SetPublic,
};

const std::unordered_map<std::string_view, SystemOp>& system_operations() {
    static const std::unordered_map<std::string_view, SystemOp> table = {
        {"play", SystemOp::Play},
        {"pause", SystemOp::Pause},
        {"stop", SystemOp::Stop},
        {"next", SystemOp::Next},
        {"previous", SystemOp::Previous},
        {"eject", SystemOp::Eject},
        {"seekto", SystemOp::SeekTo},
        {"minimizeapplication", SystemOp::Minimize},
        {"navigateurl", SystemOp::NavigateUrl},
        {"navigateurlbrowser", SystemOp::NavigateUrl},
        {"messagebox", SystemOp::MessageBox},
        {"setvolume", SystemOp::SetVolume},
        {"setpan", SystemOp::SetPan},
        {"seteqband", SystemOp::SetEqBand},
        {"seteqpreamp", SystemOp::SetEqPreamp},
        {"seteq", SystemOp::SetEq},
        {"getstatus", SystemOp::GetStatus},
        {"getposition", SystemOp::GetPosition},
        {"getplayitemlength", SystemOp::GetPlayItemLength},
        {"getvolume", SystemOp::GetVolume},
        {"getpan", SystemOp::GetPan},
        {"geteqband", SystemOp::GetEqBand},
        {"geteqpreamp", SystemOp::GetEqPreamp},
        {"geteq", SystemOp::GetEq},
        {"getleftvumeter", SystemOp::GetLeftVu},
        {"getrightvumeter", SystemOp::GetRightVu},
        {"getplayitemstring", SystemOp::GetPlayItemString},
        {"getplaylistlength", SystemOp::GetPlaylistLength},
        {"getplaylistindex", SystemOp::GetPlaylistIndex},
        {"getsonginfotext", SystemOp::GetSongInfoText},
        {"getsonginfotexttranslated", SystemOp::GetSongInfoText},
        {"getplayitemdisplaytitle", SystemOp::GetPlayItemDisplayTitle},
        {"getplayitemmetadatastring", SystemOp::GetPlayItemMetaDataString},
        {"getruntimeversion", SystemOp::GetRuntimeVersion},
        {"getdecodername", SystemOp::GetDecoderName},
        {"isappactive", SystemOp::AnswerOne},
        {"isdesktopalphaavailable", SystemOp::AnswerOne},
        {"istransparencyavailable", SystemOp::AnswerOne},
        {"getviewportwidth", SystemOp::Answer1920},
        {"getviewportwidthfromguiobject", SystemOp::Answer1920},
        {"getmonitorwidth", SystemOp::Answer1920},
        {"getmonitorwidthfromguiobject", SystemOp::Answer1920},
        {"getviewportheight", SystemOp::Answer1080},
        {"getviewportheightfromguiobject", SystemOp::Answer1080},
        {"getmonitorheight", SystemOp::Answer1080},
        {"getmonitorheightfromguiobject", SystemOp::Answer1080},
        // One screen of 1920 x 1080 wherever a script asks: a screen of no width at some point would make a
        // skin that fits itself to the screen resize without end.
        {"getviewportwidthfrompoint", SystemOp::Answer1920},
        {"getmonitorwidthfrompoint", SystemOp::Answer1920},
        {"getviewportheightfrompoint", SystemOp::Answer1080},
        {"getmonitorheightfrompoint", SystemOp::Answer1080},
        {"getmonitorleft", SystemOp::AnswerZero},
        {"getmonitorleftfromguiobject", SystemOp::AnswerZero},
        {"getmonitorleftfrompoint", SystemOp::AnswerZero},
        {"getmonitortop", SystemOp::AnswerZero},
        {"getmonitortopfromguiobject", SystemOp::AnswerZero},
        {"getmonitortopfrompoint", SystemOp::AnswerZero},
        {"getviewportleft", SystemOp::AnswerZero},
        {"getviewportleftfromguiobject", SystemOp::AnswerZero},
        {"getviewportleftfrompoint", SystemOp::AnswerZero},
        {"getviewporttop", SystemOp::AnswerZero},
        {"getviewporttopfromguiobject", SystemOp::AnswerZero},
        {"getviewporttopfrompoint", SystemOp::AnswerZero},
        {"getmouseposx", SystemOp::GetMousePosX},
        {"getmouseposy", SystemOp::GetMousePosY},
        {"getparam", SystemOp::GetParam},
        {"getscriptgroup", SystemOp::GetScriptGroup},
        {"getskinname", SystemOp::GetSkinName},
        {"getcontainer", SystemOp::GetContainer},
        {"newdynamiccontainer", SystemOp::NewDynamicContainer},
        {"showwindow", SystemOp::ShowWindow},
        {"hidewindow", SystemOp::HideWindow},
        {"hidenamedwindow", SystemOp::HideWindow},
        {"isnamedwindowvisible", SystemOp::IsNamedWindowVisible},
        {"newgroup", SystemOp::NewGroup},
        {"newgroupaslayout", SystemOp::NewGroup},
        {"isobjectvalid", SystemOp::IsObjectValid},
        {"triggeraction", SystemOp::TriggerAction},
        {"getprivatestring", SystemOp::GetPrivateString},
        {"getprivateint", SystemOp::GetPrivateInt},
        {"setprivatestring", SystemOp::SetPrivate},
        {"setprivateint", SystemOp::SetPrivate},
        {"getpublicstring", SystemOp::GetPublicString},
        {"getpublicint", SystemOp::GetPublicInt},
        {"setpublicstring", SystemOp::SetPublic},
        {"setpublicint", SystemOp::SetPublic},
    };
    return table;
}

using Kind = EngineActionKind;

MakiValue queue_player_command(SkinEngine& engine, EngineAction action) {
    queue_engine_action(engine.pending_actions, std::move(action));
    return {};
}

// A setter: queue the action, then hand the changed snapshot in, so its event fires before the native
// returns and the next getter already reads the new value.
template <typename Change>
MakiValue set_player(SkinEngine& engine, EngineAction action, Change change) {
    queue_engine_action(engine.pending_actions, std::move(action));
    PlayerSnapshot snapshot = engine.last_player;
    change(snapshot);
    dispatch_player_events(engine, std::move(snapshot));
    return {};
}

std::optional<std::string> stored(const SkinEngine& engine, const std::string& key) {
    const auto found = engine.script_store.find(key);
    if (found == engine.script_store.end())
        return std::nullopt;
    return found->second;
}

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
    if (engine.limbo_group && live_slot(engine, *engine.limbo_group))
        return engine.limbo_group;
    const auto id = append_object(engine, ObjectKind::Gui, maki::class_id_by_name("Group"));
    if (!id)
        return std::nullopt;
    auto record = std::make_unique<GuiRecord>(gui::new_gui_record(WidgetKind::Group, {{"id", "_limbo"}}));
    record->rect = {0, 0, 320, 200};
    engine.objects[*id].body->gui = std::move(record);
    engine.limbo_group = id;
    return id;
}

MakiValue new_group(SkinEngine& engine, std::uint16_t script, const std::string& group_id) {
    if (!engine.skin->has_group_definition(maki::ascii_lower(group_id)))
        return MakiValue::absent_object();
    const auto holder = limbo_group(engine);
    if (!holder)
        return MakiValue::absent_object();
    const auto made = engine.skin->instantiate_group(engine, *holder, group_id);
    if (!made)
        return MakiValue::absent_object();
    if (script < engine.scripts.size())
        engine.scripts[script].owned_objects.push_back(*made);
    return MakiValue::object(*made);
}

MakiValue show_named_window(SkinEngine& engine, const std::string& name, bool visible) {
    if (const auto container = find_container(engine, name)) {
        set_container_visible(engine, *container, visible);
        sync_toggle_buttons(engine);
    }
    return {};
}

}  // namespace

MakiValue maki_system_natives(SkinEngine& engine, std::uint16_t script, std::string_view name, Args args) {
    const auto found = system_operations().find(name);
    if (found == system_operations().end()) {
        if (auto value = system_text_native(engine, name, args))
            return std::move(*value);
        if (auto value = system_time_native(engine, name, args))
            return std::move(*value);
        return MakiValue::from_int(0);
    }
    const PlayerSnapshot& player = engine.last_player;
    switch (found->second) {
        case SystemOp::Play:
            return queue_player_command(engine, EngineAction::plain(Kind::Play));
        case SystemOp::Pause:
            return queue_player_command(engine, EngineAction::plain(Kind::Pause));
        case SystemOp::Stop:
            return queue_player_command(engine, EngineAction::plain(Kind::Stop));
        case SystemOp::Next:
            return queue_player_command(engine, EngineAction::plain(Kind::Next));
        case SystemOp::Previous:
            return queue_player_command(engine, EngineAction::plain(Kind::Previous));
        case SystemOp::Eject:
            return queue_player_command(engine, EngineAction::plain(Kind::Eject));
        case SystemOp::SeekTo:
            return queue_player_command(engine, EngineAction::with_value(Kind::Seek, arg_int(args, 0)));
        case SystemOp::Minimize:
            return queue_player_command(engine, EngineAction::plain(Kind::Minimize));
        case SystemOp::NavigateUrl:
            return queue_player_command(engine, EngineAction::with_text(Kind::OpenUrl, arg_text(args, 0)));
        case SystemOp::MessageBox:
            queue_engine_action(engine.pending_actions, EngineAction::with_text(Kind::MessageBox, arg_text(args, 0)));
            return MakiValue::from_int(1);
        case SystemOp::SetVolume: {
            const std::int32_t volume = clamp_int(arg_int(args, 0), 0, 255);
            return set_player(engine, EngineAction::with_value(Kind::SetVolume, volume),
                              [&](PlayerSnapshot& s) { s.volume = volume; });
        }
        case SystemOp::SetPan: {
            const std::int32_t pan = clamp_int(arg_int(args, 0), -127, 127);
            return set_player(engine, EngineAction::with_value(Kind::SetPan, pan),
                              [&](PlayerSnapshot& s) { s.pan = pan; });
        }
        case SystemOp::SetEqBand: {
            const std::int32_t band = clamp_int(arg_int(args, 0), 0, 9);
            const std::int32_t value = clamp_int(arg_int(args, 1), -127, 127);
            return set_player(engine, EngineAction::eq_band(static_cast<std::uint64_t>(band), value),
                              [&](PlayerSnapshot& s) { s.eq_bands[static_cast<std::size_t>(band)] = value; });
        }
        case SystemOp::SetEqPreamp: {
            const std::int32_t value = clamp_int(arg_int(args, 0), -127, 127);
            return set_player(engine, EngineAction::with_value(Kind::SetEqPreamp, value),
                              [&](PlayerSnapshot& s) { s.eq_preamp = value; });
        }
        case SystemOp::SetEq: {
            const bool on = arg_int(args, 0) != 0;
            return set_player(engine, EngineAction::with_flag(Kind::SetEqEnabled, on),
                              [&](PlayerSnapshot& s) { s.eq_on = on; });
        }
        case SystemOp::GetStatus:
            return MakiValue::from_int(player.status);
        case SystemOp::GetPosition:
            return MakiValue::from_int(player.position_ms);
        case SystemOp::GetPlayItemLength:
            return MakiValue::from_int(player.length_ms < 1 ? -1 : player.length_ms);
        case SystemOp::GetVolume:
            return MakiValue::from_int(player.volume);
        case SystemOp::GetPan:
            return MakiValue::from_int(player.pan);
        case SystemOp::GetEqBand:
            return MakiValue::from_int(player.eq_bands[static_cast<std::size_t>(clamp_int(arg_int(args, 0), 0, 9))]);
        case SystemOp::GetEqPreamp:
            return MakiValue::from_int(player.eq_preamp);
        case SystemOp::GetEq:
            return MakiValue::from_int(player.eq_on ? 1 : 0);
        case SystemOp::GetLeftVu:
            return MakiValue::from_int(player.vu_left);
        case SystemOp::GetRightVu:
            return MakiValue::from_int(player.vu_right);
        case SystemOp::GetPlaylistLength:
            return MakiValue::from_int(player.playlist_length);
        case SystemOp::GetPlaylistIndex:
            return MakiValue::from_int(player.playlist_index);
        case SystemOp::GetPlayItemString:
            return MakiValue::from_text(player.locator);
        case SystemOp::GetSongInfoText:
            return MakiValue::from_text(player.info);
        case SystemOp::GetPlayItemDisplayTitle:
            return MakiValue::from_text(player.artist.empty() ? player.title : player.artist + " - " + player.title);
        case SystemOp::GetPlayItemMetaDataString: {
            const std::string field = maki::ascii_lower(arg_text(args, 0));
            if (field == "title")
                return MakiValue::from_text(player.title);
            if (field == "artist")
                return MakiValue::from_text(player.artist);
            if (field == "album")
                return MakiValue::from_text(player.album);
            if (field == "length")
                return MakiValue::from_text(maki::format_int_text(player.length_ms));
            return MakiValue::from_text("");
        }
        case SystemOp::GetRuntimeVersion:
            return MakiValue::from_double(5.66);
        case SystemOp::GetDecoderName:
            return MakiValue::from_text("Tolvex");
        case SystemOp::AnswerOne:
            return MakiValue::from_int(1);
        case SystemOp::Answer1920:
            return MakiValue::from_int(1920);
        case SystemOp::Answer1080:
            return MakiValue::from_int(1080);
        case SystemOp::AnswerZero:
            return MakiValue::from_int(0);
        case SystemOp::GetMousePosX:
            return MakiValue::from_int(engine.mouse_x);
        case SystemOp::GetMousePosY:
            return MakiValue::from_int(engine.mouse_y);
        case SystemOp::GetParam:
            return MakiValue::from_text(script < engine.scripts.size() ? engine.scripts[script].param : std::string());
        case SystemOp::GetScriptGroup:
            return object_value(script < engine.scripts.size() ? engine.scripts[script].group : std::nullopt);
        case SystemOp::GetSkinName:
            return MakiValue::from_text(engine.skin->skin_name());
        case SystemOp::GetContainer:
            return object_value(find_container(engine, arg_text(args, 0)));
        case SystemOp::NewDynamicContainer: {
            const auto container = find_container(engine, arg_text(args, 0));
            if (container)
                engine.skin->realize_container(engine, *container);
            return object_value(container);
        }
        case SystemOp::ShowWindow:
            return show_named_window(engine, arg_text(args, 0), true);
        case SystemOp::HideWindow:
            return show_named_window(engine, arg_text(args, 0), false);
        case SystemOp::IsNamedWindowVisible: {
            const auto container = find_container(engine, arg_text(args, 0));
            const ContainerRecord* record = container ? container_record(engine, *container) : nullptr;
            return MakiValue::from_bool(record && record->visible ? 1 : 0);
        }
        case SystemOp::NewGroup:
            return new_group(engine, script, arg_text(args, 0));
        case SystemOp::IsObjectValid:
            return MakiValue::from_bool(
                !args.empty() && args[0].is_present_object() && live_slot(engine, args[0].object_id()) ? 1 : 0);
        case SystemOp::TriggerAction: {
            const std::uint32_t id = !args.empty() && args[0].is_present_object() ? args[0].object_id() : 0;
            run_standard_action(engine, id, arg_text(args, 1), arg_text(args, 2));
            return {};
        }
        case SystemOp::GetPrivateString: {
            const auto value = stored(engine, arg_text(args, 0) + "_" + arg_text(args, 1));
            return string_value(engine, value ? *value : arg_text(args, 2));
        }
        case SystemOp::GetPrivateInt:
            return stored_int(engine, arg_text(args, 0) + "_" + arg_text(args, 1), args, 2);
        case SystemOp::SetPrivate:
            store(engine, arg_text(args, 0) + "_" + arg_text(args, 1), arg_text(args, 2));
            return {};
        case SystemOp::GetPublicString: {
            const auto value = stored(engine, arg_text(args, 0));
            return string_value(engine, value ? *value : arg_text(args, 1));
        }
        case SystemOp::GetPublicInt:
            return stored_int(engine, arg_text(args, 0), args, 1);
        case SystemOp::SetPublic:
            store(engine, arg_text(args, 0), arg_text(args, 1));
            return {};
    }
    return MakiValue::from_int(0);
}

}  // namespace tolvex::wal::engine::natives
