#pragma once
// TrackListDrag: the state of a drag in progress in one track list, made by the list and shared by its
// rows (which start and follow the drag and move out of the way) and by the drop rule (which ends it).
// States: idle (`dragging` none, `offset` 0, `dragged` empty) and dragging (`dragging` holds the grabbed
// row's id). A drag start writes `start_index`, `start_y`, `dragged` and `offset` first and `dragging`
// last, so whatever reacts to the start finds the rest already set; the drop empties it again.
// Engine thread only; the signals and cells belong to the owner of the list element.

#include "framework/reactive/cell.h"
#include "framework/reactive/signal.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>

namespace tolvex::order {

// Row ids in byte order, without duplicates: the selection and the rows being dragged.
using RowIdSet = std::set<std::string>;

struct TrackListDrag {
    framework::reactive::Signal<std::optional<std::string>> dragging;  // the grabbed row's id
    framework::reactive::Cell<std::size_t> start_index;                // its position when the drag began
    framework::reactive::Signal<RowIdSet> dragged;                     // the ids being moved
    framework::reactive::Cell<float> start_y;                          // the pointer's y when it began, px
    framework::reactive::Signal<float> offset;                         // the pointer's movement since, px
};

// A fresh, idle drag state under the current owner.
[[nodiscard]] TrackListDrag create_track_list_drag();

// Starts a drag of `ids` grabbed at row `id`, at `position`, with the pointer at `y` (the order above).
void start_drag(const TrackListDrag& drag, std::string id, RowIdSet ids, std::size_t position, float y);
// Ends the drag: `dragging` none, `offset` 0, `dragged` empty; start_index and start_y keep their values.
void end_drag(const TrackListDrag& drag);

}  // namespace tolvex::order
