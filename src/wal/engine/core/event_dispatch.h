#pragma once
// Running script code: an event raised on an object runs, in order, every handler that the loaded scripts
// bound to that object's listening variables and that event, each on the stack machine within the run
// limits; a handler that executes Complete stops the later ones. It is re-entered from inside itself when
// a handler's call raises another event.
// Engine thread.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tolvex::wal::engine {

// The result of the last handler that ran, or Null when none ran. The name is compared in ASCII lower
// case; the arguments are copied for each handler. Afterwards `last_completed` tells whether a handler
// executed Complete (it is cleared when the object has no listeners, and untouched for a dead object).
maki::MakiValue run_maki_event(SkinEngine& engine, std::uint32_t object, std::string_view event,
                               std::span<const maki::MakiValue> args);

}  // namespace tolvex::wal::engine
