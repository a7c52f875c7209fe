/*
 * Swaps a new player snapshot into the engine, tells the scripts what differs from the old one,
 * then updates the widgets that mirror player state. The event stage compares two local copies,
 * while the widget stage reads engine.last_player, so widgets show the newer values if a handler
 * led to another dispatch. A follower writes its GuiRecord and calls mark_changed; a slider may
 * also raise onPostedPosition. Since handlers can change the engine between steps, script targets
 * and object ids are collected before the loops that run scripts, and records are looked up again
 * by id.
 */
#include "wal/engine/skin_objects/player_events.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/core/event_dispatch.h"
#include "wal/engine/skin_objects/containers.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"

#include <algorithm>
#include <vector>

namespace tolvex::wal::engine {

using maki::MakiValue;

void broadcast_system_event(SkinEngine& engine, std::string_view event, std::span<const MakiValue> args,
                            Broadcast mode) {
    DispatchScope scope(engine);
    // The System objects are copied out first, so a handler that changes engine.scripts cannot
    // disturb the loop below or alter who receives this event.
    std::vector<std::uint32_t> targets;
    for (const MakiScript& script : engine.scripts) {
        if (script.enabled && script.loaded)
            targets.push_back(script.system_object);
    }
    if (mode == Broadcast::Stoppable)
        std::reverse(targets.begin(), targets.end());
    for (const std::uint32_t target : targets) {
        (void)run_maki_event(engine, target, event, args);
        // The flag is read straight after the call it belongs to; in ToAll mode it is ignored and
        // the remaining scripts still get the event.
        if (mode == Broadcast::Stoppable && engine.last_completed)
            return;
    }
}

namespace {

void raise_all(SkinEngine& engine, std::string_view event, std::initializer_list<MakiValue> args) {
    // The span only points into the initializer list's array, which lives until the caller's full
    // expression ends, so the arguments stay valid for the whole broadcast.
    broadcast_system_event(engine, event, std::span<const MakiValue>(args.begin(), args.size()), Broadcast::ToAll);
}

// The value of state m of an n-states button: item m of "cfgvals" split at ";", or m itself.
std::int32_t state_value(const ParamList& params, std::int32_t m) {
    // With "0;-1;1", m = 1 drops "0;" in the first round and reads -1 in the second. With no
    // "cfgvals", or fewer items than m needs, the result is m.
    std::string_view items = find_param_value("cfgvals", params).value_or("");
    for (std::int32_t i = 0;; ++i) {
        const std::size_t semicolon = items.find(';');
        // For the last item semicolon is npos, and substr then takes the rest of the text, so no
        // trailing ";" is needed.
        if (i == m)
            return maki::parse_int_text(items.substr(0, semicolon)).value_or(m);
        if (semicolon == std::string_view::npos)
            return m;
        items.remove_prefix(semicolon + 1);
    }
}

// Picks the state whose configured value equals the player's shuffle or repeat setting. Buttons
// with another action keep the state they have.
void follow_nstates_button(SkinEngine& engine, std::uint32_t id, GuiRecord& record) {
    const std::string action = maki::ascii_lower(find_param_value("action", record.params).value_or(""));
    std::int32_t setting = 0;
    if (action == "toggle_shuffle")
        setting = engine.last_player.shuffle ? 1 : 0;
    else if (action == "toggle_repeat")
        setting = engine.last_player.repeat;
    else
        return;
    std::int32_t nstates = 2;
    if (const auto text = find_param_value("nstates", record.params)) {
        const auto number = maki::parse_int_text(*text);
        // A missing or unreadable "nstates" counts as 2. A number below 1 becomes 0, so the search
        // loop does not run and the button ends in state 0.
        nstates = !number ? 2 : (*number < 1 ? 0 : *number);
    }
    std::int32_t state = 0;
    for (std::int32_t m = 0; m < nstates; ++m) {
        // The first match wins and no match leaves state 0. With "cfgvals" of "0;-1;1" and a
        // repeat setting of -1, the button goes to state 1.
        if (state_value(record.params, m) == setting) {
            state = m;
            break;
        }
    }
    // Nothing is touched when the state already fits, so change_counter moves only on a real
    // change; activated is kept equal to "state is not 0".
    if (state != record.nstates_state) {
        record.nstates_state = state;
        record.activated = state != 0;
        ++record.change_counter;
        mark_changed(engine, id);
    }
}

// The player value a slider shows, or none for a slider that follows no player value.
std::optional<std::int32_t> slider_value(const PlayerSnapshot& player, const ParamList& params) {
    const std::string action = maki::ascii_lower(find_param_value("action", params).value_or(""));
    const std::string param = maki::ascii_lower(find_param_value("param", params).value_or(""));
    if (action == "pan")
        return player.pan;
    if (action == "seek") {
        // A length of zero or less would make the division below meaningless, so the slider rests
        // at 0.
        if (player.length_ms <= 0)
            return 0;
        // Scales to the seek range 0..65535: 30000 ms of 120000 ms gives 16383. The product is
        // taken in 64 bits because it passes the 32-bit limit once the position exceeds 32768 ms.
        return static_cast<std::int32_t>(static_cast<std::int64_t>(player.position_ms) * 65535 / player.length_ms);
    }
    if (action == "volume")
        return player.volume;
    if (action == "eq_band") {
        if (param == "preamp")
            return player.eq_preamp;
        const auto band = maki::parse_int_text(param);
        // Skins count bands from 1 to 10 while the array starts at 0, so "1" reads eq_bands[0].
        // Other numbers and texts make the slider follow nothing.
        if (band && *band >= 1 && *band <= 10)
            return player.eq_bands[static_cast<std::size_t>(*band - 1)];
        return std::nullopt;
    }
    if (action == "eq_preamp")
        return player.eq_preamp;
    return std::nullopt;
}

// Expects the id of a live GUI object, which the caller has just looked up; the record is used
// without a null check.
void follow_slider(SkinEngine& engine, std::uint32_t id) {
    GuiRecord* record = gui_record(engine, id);
    // While the slider is being dragged its position is left alone, so player updates do not pull
    // it away.
    if (record->dragging)
        return;
    const auto value = slider_value(engine.last_player, record->params);
    if (!value || *value == record->position)
        return;
    // Position is stored before the event runs, so a handler that reads the slider sees the new
    // value, and a nested pass finds nothing left to do.
    record->position = *value;
    mark_changed(engine, id);
    const bool seek = maki::ascii_lower(find_param_value("action", record->params).value_or("")) == "seek";
    // Seek sliders move without raising onPostedPosition. The record is not used after the event,
    // as the script may have changed the object.
    if (!seek && has_listeners(engine, id)) {
        const MakiValue args[] = {MakiValue::from_int(*value)};
        (void)run_maki_event(engine, id, "onPostedPosition", args);
    }
}

}  // namespace

void dispatch_player_events(SkinEngine& engine, PlayerSnapshot snapshot) {
    DispatchScope scope(engine);
    // 1. The new snapshot is kept before any event runs.
    const PlayerSnapshot old = std::move(engine.last_player);
    engine.last_player = std::move(snapshot);
    // This is a copy, so the comparisons below keep using one fixed pair of snapshots even if a
    // handler causes last_player to be replaced.
    const PlayerSnapshot now = engine.last_player;
    // 2. The System events, in a fixed order.
    if (now.status != old.status) {
        // Status 1 is playing and -1 paused. Going from -1 to 1 raises onResume, from 0 to 1
        // onPlay, and a change to any other value onStop.
        if (now.status == 1 && old.status == -1)
            raise_all(engine, "onResume", {});
        else if (now.status == -1)
            raise_all(engine, "onPause", {});
        else if (now.status == 1)
            raise_all(engine, "onPlay", {});
        else
            raise_all(engine, "onStop", {});
    }
    if (now.title != old.title || now.locator != old.locator)
        raise_all(engine, "onTitleChange", {MakiValue::from_text(now.title)});
    if (now.info != old.info)
        raise_all(engine, "onInfoChange", {MakiValue::from_text(now.info)});
    if (now.volume != old.volume)
        raise_all(engine, "onVolumeChanged", {MakiValue::from_int(now.volume)});
    if (now.pan != old.pan)
        raise_all(engine, "onPanChanged", {MakiValue::from_int(now.pan)});
    for (std::size_t band = 0; band < now.eq_bands.size(); ++band) {
        // The event reports the band from 0, unlike the "param" of a slider, which counts from 1.
        if (now.eq_bands[band] != old.eq_bands[band]) {
            raise_all(engine, "onEqBandChanged",
                      {MakiValue::from_int(static_cast<std::int32_t>(band)), MakiValue::from_int(now.eq_bands[band])});
        }
    }
    if (now.eq_preamp != old.eq_preamp)
        raise_all(engine, "onEqPreampChanged", {MakiValue::from_int(now.eq_preamp)});
    if (now.eq_on != old.eq_on)
        raise_all(engine, "onEqChanged", {MakiValue::from_bool(now.eq_on ? 1 : 0)});
    // 3 and 4. The objects that show player state.
    const bool redraw = now.status != old.status || now.position_ms != old.position_ms;
    // Ids are gathered before the updates because a slider's handler may add or remove objects;
    // the lookup in the loop skips those that are gone by then.
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = 0; id < engine.objects.size(); ++id) {
        if (engine.objects[id].kind == ObjectKind::Gui)
            ids.push_back(id);
    }
    for (const std::uint32_t id : ids) {
        GuiRecord* record = gui_record(engine, id);
        if (!record)
            continue;
        switch (record->kind) {
            case WidgetKind::NStatesButton:
                follow_nstates_button(engine, id, *record);
                break;
            case WidgetKind::Text:
                // Texts with a non-empty "display" are marked on every dispatch, without checking
                // whether the value they show has changed.
                if (const auto display = find_param_value("display", record->params); display && !display->empty())
                    mark_changed(engine, id);
                break;
            case WidgetKind::Slider:
                follow_slider(engine, id);
                break;
            case WidgetKind::Status:
            case WidgetKind::ProgressGrid:
                if (redraw)
                    mark_changed(engine, id);
                break;
            default:
                break;
        }
    }
    // 5. Buttons that show the equalizer, repeat, shuffle or a window.
    sync_toggle_buttons(engine);
}

}  // namespace tolvex::wal::engine
