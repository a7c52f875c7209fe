#pragma once
// What a text object shows at this moment: the alternate text a script set, else the text a script set,
// else the player value its "display" parameter names (title, times, bitrate ...) or its static text, in
// the case its force-case parameters ask for. The renderer paints it; scripts read it with getText.
// Engine thread (or the thread that holds the engine); changes nothing.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <string>

namespace tolvex::wal::engine {

// The empty text for an id that names no live GUI object.
[[nodiscard]] std::string text_display_value(const SkinEngine& engine, std::uint32_t id);

}  // namespace tolvex::wal::engine
