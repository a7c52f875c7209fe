#pragma once
// The program's spinner: a circle outlined in "muted" whose top edge is drawn in "primary", turning once
// every 900 ms at constant speed while it is shown, so the primary arc runs round the muted ring. It shows
// no text of its own; its accessible label is the text of "common.loading". Under reduced motion (read
// once, when it is built) it stands still.
// Engine thread only; the turning belongs to the owner current when it is built and ends with it.

#include "framework/ui/element/element.h"

#include <chrono>

namespace tolvex::kit {

inline constexpr const char* LOADING_INDICATOR_CLASS = "loading-indicator";
inline constexpr std::chrono::milliseconds LOADING_TURN{900};

// A `size` × `size` px spinner with a 2 px ring.
[[nodiscard]] framework::ui::Element loading_indicator(float size);

}  // namespace tolvex::kit
