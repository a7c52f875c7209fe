#pragma once
// The toast layer and one toast's card. The layer spans the window's width 112 px above its bottom edge
// and stacks the cards upwards, centred, oldest on top; it takes no input itself, so clicks on its empty
// parts reach what lies beneath. Each card is keyed by its toast's id: it keeps its entrance motion and
// its auto-dismiss timer while other toasts come and go, and is removed at once when its id leaves.
// Engine thread only; a card and its timer belong to the card's keyed row.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "kit/toast/toast_host.h"

#include <chrono>
#include <cstdint>

namespace tolvex::kit {

inline constexpr float TOAST_LAYER_BOTTOM_PX = 112.0f;
inline constexpr float TOAST_MAX_WIDTH_PX = 520.0f;

// The element that draws the host's list: the last child of the main window's root element.
framework::ui::Element toast_host_layer(const ToastHost& host);

// One toast's card, read once from its row's item (a card never changes after it is built).
framework::ui::Element toast_view(framework::reactive::Signal<ToastList> toasts,
                                  framework::reactive::Signal<Toast> item);

// Dismisses the toast `id` once `display` has passed since the first run, under the current owner (the
// card's): disposing the card cancels it.
void toast_dismiss_timer(framework::reactive::Signal<ToastList> toasts, std::uint64_t id,
                         std::chrono::milliseconds display);

}  // namespace tolvex::kit
