#pragma once
// The natural size of a GUI object, used where its parameters give no "w" or "h": its background or image
// bitmap, its first state's bitmap, its text measured in its font, or its animation frames; and the number
// of frames of an animated layer.
// Engine thread; reads the engine and the skin, changes nothing.

#include "wal/engine/core/skin_engine.h"

#include <cstdint>
#include <utility>

namespace tolvex::wal::engine {

// (w, h); (0, 0) for an id that names no live GUI object.
[[nodiscard]] std::pair<std::int32_t, std::int32_t> natural_size(const SkinEngine& engine, std::uint32_t id);

// At least 1: the "image" bitmap divided by "frameheight", "framewidth", or the object's own width or height.
[[nodiscard]] std::int32_t animation_frame_count(const SkinEngine& engine, std::uint32_t id);

}  // namespace tolvex::wal::engine
