#pragma once
// The outline of a skin window: the opaque pixels of its layout as the layout paints itself now, so a
// skin with round corners or a free shape is a window of that shape on a desktop without a compositor.
// Engine thread; reads the engine, changes nothing.

#include "wal/engine/core/skin_engine.h"

#include <QRegion>

#include <cstdint>

namespace tolvex::pages::modern {

// The empty region (the whole window) when the layout is not there or paints nothing at all.
[[nodiscard]] QRegion skin_window_shape(const wal::engine::SkinEngine& engine, std::uint32_t layout);

}  // namespace tolvex::pages::modern
