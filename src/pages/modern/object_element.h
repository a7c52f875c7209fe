#pragma once
// The element of one skin object, nested like the objects: placed absolutely at the object's rectangle and
// bound to its view signal (place, size, opacity with the window's active flag, hiding, children through a
// keyed list so an object keeps its element while it moves among its siblings), with its drawn content,
// the hit-region overlay and its pointer setup. What the element is (ghost, interactive, slider, region,
// window-drag area) is read once when it is built: a ghost takes no pointer itself (a ghost layout or group
// leaves it to the objects it holds, which take it by their own rules); an interactive object takes
// it and never drags the window; an object with an alpha region takes it only over its opaque
// rectangles; a movable layer (or a movable layout or group drawing a background) drags the window.
// Engine thread only; never built while the host's state is borrowed.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "pages/modern/object_view_signal.h"

#include <cstdint>

namespace tolvex::pages::modern {

using ActiveFlag = framework::reactive::Signal<bool>;

[[nodiscard]] framework::ui::Element object_element(std::uint32_t object, ActiveFlag active);

// The view's hit region, changing only when its rectangles change by value.
[[nodiscard]] framework::reactive::Memo<wal::raster::SharedRegion> hit_region_list(const ViewSignal& view);

// Whether the overlay's rectangles drag the window.
enum class RegionDrag : std::uint8_t { Swallows, MovesWindow };

// A box over the object, open to the pointer only over the region's rectangles.
[[nodiscard]] framework::ui::Child hit_region_overlay(framework::reactive::Memo<wal::raster::SharedRegion> region,
                                                      RegionDrag drag);

// Pressing and moving on the element moves its window, as a title bar does.
framework::ui::Element make_window_drag_area(framework::ui::Element element);

}  // namespace tolvex::pages::modern
