#pragma once
// The bindings of a skin object's element to its view signal: each reads the signal (and the window's
// active flag for the opacity) subscribing, so a changed view moves, resizes, fades, hides or re-parents
// exactly the elements concerned and nothing is rebuilt. Also the skin window's two pointer handlers,
// which hand the pointer's place over a window to the engine and then run the update step.
// Engine thread only.

#include "framework/reactive/signal.h"
#include "pages/modern/object_view_signal.h"

#include <cstdint>
#include <vector>

namespace tolvex::pages::modern {

enum class RectField : std::uint8_t { X, Y, Width, Height };

// One field of the view's rectangle, in the layout's pixels.
[[nodiscard]] float object_rect_binding(const ViewSignal& view, RectField field);

// alpha × active_alpha while the window is active, else alpha × inactive_alpha; within 0..1 (NaN is 0).
[[nodiscard]] float object_opacity(const ViewSignal& view, const framework::reactive::Signal<bool>& active);

// True while the view is not visible.
[[nodiscard]] bool object_hidden_flag(const ViewSignal& view);

// The children's object ids in stored order.
[[nodiscard]] std::vector<std::uint32_t> object_children_items(const ViewSignal& view);

// The layout's width and height: the skin window's content size.
[[nodiscard]] float window_width_binding(const ViewSignal& layout);
[[nodiscard]] float window_height_binding(const ViewSignal& layout);

// The pointer left a skin window: no layout is hovered any more (unless the engine is in use), then the
// update step runs.
void skin_pointer_left();

// The pointer moved over the window of `layout` to (x, y) of its content: the engine keeps the layout
// and the place (unless it is in use), then the update step runs.
void skin_pointer_moved(std::uint32_t layout, float x, float y);

}  // namespace tolvex::pages::modern
