#pragma once
// The standard actions of skin objects ("play", "volume_up", "toggle", "close", "menu..." ...): player,
// settings and desktop requests become EngineActions for the page host; the skin's own windows are shown,
// hidden or switched at once. The volume and position they start from are the last snapshot's, unchanged,
// so several actions in one frame start from the same values.
// Engine thread; showing and hiding windows runs scripts.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <string_view>

namespace tolvex::wal::engine {

// The object id need not name a live object (System.triggerAction passes 0 for none). The action is
// compared in ASCII lower case; an empty or unknown action does nothing.
void run_standard_action(SkinEngine& engine, std::uint32_t id, std::string_view action, std::string_view param);

}  // namespace tolvex::wal::engine
