#pragma once
// The player as scripts see it: each new snapshot is compared with the last one, the System events of
// every script are raised for what changed, and the objects that show player state (sliders, n-states
// buttons, time and title texts, status) are brought into line. The new snapshot is kept before the first
// event runs, so handlers and nested setters see and compare against it.
// Engine thread; runs scripts.

#include "wal/engine/core/skin_engine.h"

#include <span>
#include <string_view>

namespace tolvex::wal::engine {

enum class Broadcast : std::uint8_t {
    ToAll,      // every enabled, loaded script, in loading order
    Stoppable,  // the last loaded first; a handler's Complete stops the rest
};

// Raises one event on the System object of every enabled, loaded script.
void broadcast_system_event(SkinEngine& engine, std::string_view event, std::span<const maki::MakiValue> args,
                            Broadcast mode);

void dispatch_player_events(SkinEngine& engine, PlayerSnapshot snapshot);

}  // namespace tolvex::wal::engine
