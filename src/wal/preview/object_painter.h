#pragma once
// The software painter of one skin object: its picture at its laid-out size from its kind, parameters and
// state (active toggle, slider value, animation frame, button state, the text it shows in a bitmap font).
// Kinds that need the framework (system-font texts, visualisers, holders) have no picture here. The skin
// preview's tree walk blends these pictures. Any thread that holds the engine; changes nothing.

#include "wal/engine/core/skin_engine.h"
#include "wal/raster/rgba_image.h"

#include <cstdint>
#include <optional>

namespace tolvex::wal::preview {

// Exactly w × h, or none when the object has no picture of its own (or names no live GUI object, or a side
// is outside 1..8192).
[[nodiscard]] std::optional<raster::RgbaImage> paint_object(const engine::SkinEngine& engine, std::uint32_t id,
                                                            std::int32_t w, std::int32_t h);

}  // namespace tolvex::wal::preview
