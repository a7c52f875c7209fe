#pragma once
// The queue page: the player's play queue as the shared track list (reorder by dragging, the row menu,
// selection), under a header with the count and total time, the selection toggle, Shuffle and Clear.
// Both buttons are disabled while the queue is empty; Clear empties it at once, without asking (the
// queue is one shuffle or play away from being rebuilt, unlike the library or the history). The page
// follows the queue whoever changes it.
// Engine thread only; built by the router inside the page area's owner, disposed with it.

#include "framework/ui/element/element.h"

namespace tolvex::pages {

inline constexpr const char* QUEUE_SHUFFLE_TEST_ID = "queue-shuffle";
inline constexpr const char* QUEUE_CLEAR_TEST_ID = "queue-clear";

[[nodiscard]] framework::ui::Element queue_page();

}  // namespace tolvex::pages
