#pragma once
// The two reordering actions of a track list: the drop that ends a drag (the drag handle's release and
// cancel) and the selection bar's move up and move down. Each reads the list's ids at that moment,
// without subscribing, computes the new order by the rules of reorder_rules.h and writes it back with
// apply_track_order. A drop always ends the drag first, before anything is written, so the rows are at
// rest whatever the outcome.
// Engine thread only.

#include "framework/reactive/signal.h"
#include "order/track_list_drag.h"
#include "order/track_list_kind.h"

#include <functional>
#include <string>
#include <vector>

namespace tolvex::order {

// The list's row ids in display order, read without subscribing.
using ListIds = std::function<std::vector<std::string>()>;

struct DropContext {
    TrackListKind kind;
    TrackListDrag drag;
    ListIds list_ids;
};

struct MoveContext {
    TrackListKind kind;
    ListIds list_ids;
    framework::reactive::Signal<RowIdSet> selected;
};

// Ends the drag and writes the order the drop gives; `offset_px` is the drag distance (0 for a cancel,
// which therefore writes nothing). Does nothing while no drag is in progress.
void reorder_drop(const DropContext& context, float offset_px);

// Moves every selected row one place: direction -1 up, +1 down. Always writes the order back, also when
// nothing moved; the selection is not changed.
void move_selected_tracks(const MoveContext& context, int direction);

}  // namespace tolvex::order
