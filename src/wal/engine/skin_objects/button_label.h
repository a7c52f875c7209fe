#pragma once
// A button's caption: a button with a "text" parameter (the Wasabi:Button of the built-in controls, a
// button a skin gives a text) shows it centred over its picture, through a text object the button holds.
// Engine thread.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>

namespace tolvex::wal::engine {

// Makes, or brings up to date, the caption of a button from its "text", "color" and "fontsize"
// parameters; nothing for an object that is no button or a button without a text and without a caption.
void update_button_label(SkinEngine& engine, std::uint32_t button);

}  // namespace tolvex::wal::engine
