#pragma once
// The outline of a skin window: the opaque pixels of its layout as the layout paints itself, so a skin
// with round corners or a free shape is a window of that shape on a desktop without a compositor. The
// outline follows what the layout's objects do (a drawer sliding out, a part shown): the update step notes
// the layouts whose objects changed and the frame tick works their outlines out again, each at most every
// quarter second and never more often than ten times its own painting takes, with a last look after the
// changes stop.
// Engine thread; the outlines live in the host's state.

#include "framework/reactive/signal.h"
#include "wal/engine/core/skin_engine.h"

#include <QRegion>

#include <cstdint>

namespace tolvex::pages::modern {

struct ModernHostState;

// The empty region (the whole window) when the layout is not there or paints nothing at all.
[[nodiscard]] QRegion skin_window_shape(const wal::engine::SkinEngine& engine, std::uint32_t layout);

// The signal of a layout's outline, made under the host's owner on first use and worked out at once.
[[nodiscard]] framework::reactive::Signal<QRegion> window_shape_signal(std::uint32_t layout);

// Notes that an object of the layout changed (inside the update step's borrow).
void note_shape_change(ModernHostState& state, std::uint32_t object);

// Works out the outlines that are due and hands them to their windows (from the frame tick, outside any
// borrow of the host's state).
void refresh_window_shapes();

}  // namespace tolvex::pages::modern
