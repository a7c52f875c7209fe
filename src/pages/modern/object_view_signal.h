#pragma once
// The view signal of a skin object: one reactive signal per object holding its ObjectView, made on first
// use under the host's owner and kept in the host's state until the host ends, so every element of that
// object reads the same signal. The signal has no equality of its own (every write wakes its readers):
// the update step writes only after same_object_view says the new record differs, comparing key texts in
// place of pictures. Engine thread only; never called while the host's state is borrowed.

#include "framework/reactive/signal.h"
#include "wal/views/object_view.h"

#include <cstdint>

namespace tolvex::pages::modern {

using ViewSignal = framework::reactive::Signal<wal::views::ObjectView>;

// The object's signal, made (holding its current view) on first use. Without a host state the signal
// holds the empty record, is made under the current owner and is not kept: the next call makes another.
[[nodiscard]] ViewSignal object_view_signal(std::uint32_t object);

// Both absent, the same shared list, or lists of equal rectangles in order.
[[nodiscard]] bool same_hit_region(const wal::raster::SharedRegion& a, const wal::raster::SharedRegion& b);

// Records whose elements would show the same: rect, visibility, the three alphas (NaN never equal), key,
// children, pointer flags and hit region. The visual is left out (its key names it), and so is the
// container flag.
[[nodiscard]] bool same_object_view(const wal::views::ObjectView& a, const wal::views::ObjectView& b);

}  // namespace tolvex::pages::modern
