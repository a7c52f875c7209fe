/*
 * Turns an action name from a skin object into either a queued EngineAction or an immediate change
 * to one of the skin's windows. The name is lower-cased once and matched in a single if-chain,
 * with the menu prefixes tested last. Player requests are computed from engine.last_player and
 * only queued here, so the snapshot stays as it is until the player reports back. Window actions
 * go through the container functions, followed by sync_toggle_buttons where a window may have been
 * shown or hidden.
 */
#include "wal/engine/skin_objects/standard_actions.h"

#include "wal/engine/core/engine_guard.h"
#include "wal/engine/skin_objects/containers.h"
#include "wal/engine/skin_objects/object_params.h"
#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"

#include <algorithm>
#include <array>

namespace tolvex::wal::engine {

namespace {

using Kind = EngineActionKind;

void queue(SkinEngine& engine, EngineAction action) {
    queue_engine_action(engine.pending_actions, std::move(action));
}

// Item `state` of "cfgvals" split at ";", or the state itself.
std::int32_t cfgval(const ParamList& params, std::int32_t state) {
    // The first item is state 0: with "0;1;-1", state 2 gives -1. An item that is not a number, or
    // a state past the last item, gives the state number.
    std::string_view items = find_param_value("cfgvals", params).value_or("");
    for (std::int32_t i = 0;; ++i) {
        const std::size_t semicolon = items.find(';');
        if (i == state)
            return maki::parse_int_text(items.substr(0, semicolon)).value_or(state);
        if (semicolon == std::string_view::npos)
            return state;
        items.remove_prefix(semicolon + 1);
    }
}

// Sums of snapshot values and steps, kept inside 32 bits.
std::int32_t bounded(std::int64_t value, std::int64_t low, std::int64_t high) {
    // Callers add in 64 bits and clamp afterwards, so the sum cannot wrap: volume 250 + 12 = 262
    // becomes 255, and 5 - 12 = -7 becomes 0.
    return static_cast<std::int32_t>(std::clamp(value, low, high));
}

// Held as 64 bits to match bounded. As a bound, I32_MAX or -I32_MAX - 1 means that side has no
// limit beyond what a 32-bit value can hold.
constexpr std::int64_t I32_MAX = 2147483647;

// Expects the name already in lower case, because the comparisons are exact.
bool is_menu_action(std::string_view a) {
    return a.starts_with("menu") || a.starts_with("pe_") || a == "sysmenu" || a == "controlmenu" || a == "trackmenu";
}

}  // namespace

void run_standard_action(SkinEngine& engine, std::uint32_t id, std::string_view action, std::string_view param) {
    DispatchScope scope(engine);
    // 1. The object's container, when it is a live GUI object.
    std::optional<std::uint32_t> container;
    if (const GuiRecord* record = gui_record(engine, id))
        container = record->container;
    // 2. The action, by its lower-case name.
    if (action.empty())
        return;
    const std::string a = maki::ascii_lower(action);
    // This is a reference into the engine, read only by branches that queue requests; the branches
    // that can run scripts do not use it afterwards.
    const PlayerSnapshot& player = engine.last_player;
    if (a == "play")
        queue(engine, EngineAction::plain(Kind::Play));
    else if (a == "pause")
        queue(engine, EngineAction::plain(Kind::Pause));
    else if (a == "stop")
        queue(engine, EngineAction::plain(Kind::Stop));
    else if (a == "prev")
        queue(engine, EngineAction::plain(Kind::Previous));
    else if (a == "next")
        queue(engine, EngineAction::plain(Kind::Next));
    else if (a == "eject" || a == "eject_url" || a == "eject_dir")
        queue(engine, EngineAction::plain(Kind::Eject));
    else if (a == "ffwd_5s")
        queue(engine, EngineAction::with_value(
                          Kind::Seek, bounded(std::int64_t{player.position_ms} + 5000, -I32_MAX - 1, I32_MAX)));
    else if (a == "rewind_5s")
        queue(engine,
              EngineAction::with_value(Kind::Seek, bounded(std::int64_t{player.position_ms} - 5000, 0, I32_MAX)));
    else if (a == "volume_up")
        queue(engine,
              EngineAction::with_value(Kind::SetVolume, bounded(std::int64_t{player.volume} + 12, -I32_MAX - 1, 255)));
    else if (a == "volume_down")
        queue(engine, EngineAction::with_value(Kind::SetVolume, bounded(std::int64_t{player.volume} - 12, 0, I32_MAX)));
    else if (a == "mute")
        queue(engine, EngineAction::with_value(Kind::SetVolume, 0));
    else if (a == "eq_toggle")
        queue(engine, EngineAction::with_flag(Kind::SetEqEnabled, !player.eq_on));
    else if (a == "eq_reset")
        for (std::uint64_t band = 0; band < 10; ++band)
            queue(engine, EngineAction::eq_band(band, 0));
    else if (a == "toggle_shuffle") {
        const GuiRecord* record = gui_record(engine, id);
        // An object without a state of its own, or no object, asks for the opposite of the
        // snapshot.
        bool value = !player.shuffle;
        // Toggle and n-states buttons send the state they hold at this moment, so that state must
        // be up to date before the action is run.
        if (record && record->kind == WidgetKind::ToggleButton)
            value = record->activated;
        else if (record && record->kind == WidgetKind::NStatesButton)
            value = record->nstates_state != 0;
        queue(engine, EngineAction::with_flag(Kind::SetShuffle, value));
    } else if (a == "toggle_repeat") {
        const GuiRecord* record = gui_record(engine, id);
        // Without an n-states button this switches between 0 and 1, and any non-zero repeat value,
        // -1 included, goes to 0.
        std::int32_t value = player.repeat == 0 ? 1 : 0;
        // The button's state is an index, not a repeat value, so it is translated through
        // "cfgvals" before it is sent.
        if (record && record->kind == WidgetKind::NStatesButton)
            value = cfgval(record->params, record->nstates_state);
        queue(engine, EngineAction::with_value(Kind::SetRepeat, value));
    } else if (a == "minimize")
        queue(engine, EngineAction::plain(Kind::Minimize));
    else if (a == "about" || a == "prefs" || a == "preferences" || a == "wa5:prefs" || a == "ml_sendto" ||
             a == "trackinfo")
        queue(engine, EngineAction::plain(Kind::ShowMainWindow));
    else if (a == "close" || a == "close_window") {
        const ContainerRecord* record = container ? container_record(engine, *container) : nullptr;
        // Without a live object there is no container to close, as when a script triggers the
        // action with id 0.
        if (!record)
            return;
        // Closing the "main" container asks the host to close the player and leaves the window
        // itself untouched; other containers are hidden at once.
        if (maki::ascii_equal_ignore_case(record->id, "main")) {
            queue(engine, EngineAction::plain(Kind::ClosePlayer));
            return;
        }
        set_container_visible(engine, *container, false);
        sync_toggle_buttons(engine);
    } else if (a == "switch") {
        if (container)
            switch_container_layout(engine, *container, param);
    } else if (a == "toggle") {
        if (const auto found = find_container(engine, param)) {
            const ContainerRecord* record = container_record(engine, *found);
            // The record is read before the call, as showing or hiding can run scripts. A
            // container without a record counts as hidden and is therefore shown.
            set_container_visible(engine, *found, !record || !record->visible);
        } else if (container_component_guid(param) == container_component_guid("ml")) {
            queue(engine, EngineAction::plain(Kind::ShowLibrary));
        } else {
            queue(engine, EngineAction::plain(Kind::ShowMainWindow));
        }
        sync_toggle_buttons(engine);
    } else if (is_menu_action(a)) {
        // The menu text is passed on in its original letter case; the lower-cased copy serves only
        // for matching.
        queue(engine, EngineAction::with_text(Kind::Menu, std::string(action)));
    }
}

}  // namespace tolvex::wal::engine
