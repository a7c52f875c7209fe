#pragma once
// A click on a skin object: its click event, the built-in behaviour of buttons, toggle buttons and n-states
// buttons, the time display's switch between elapsed and remaining time, a visualiser's next mode, and then
// the object's action: an onAction event on the object its "action_target" names, or a standard action.
// Engine thread; runs scripts, which may delete the clicked object (every step after an event checks it).

#include "wal/engine/core/skin_engine.h"

#include <cstdint>

namespace tolvex::wal::engine {

enum class MouseButton : std::uint8_t { Left, Right };

void activate_object(SkinEngine& engine, std::uint32_t id, MouseButton button);

// Marks every live text object changed, so the renderer repaints them all.
void mark_text_objects_changed(SkinEngine& engine);

}  // namespace tolvex::wal::engine
