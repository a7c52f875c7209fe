/*
 * Turns a finished drag or a selection move into a new id order and hands it to apply_track_order.
 * Both actions run untracked, so a caller inside an effect does not start following the drag or
 * the selection.
 */
#include "order/reorder_actions.h"

#include "framework/reactive/batch.h"
#include "order/apply_track_order.h"
#include "order/reorder_rules.h"

namespace tolvex::order {

void reorder_drop(const DropContext& context, float offset_px) {
    framework::reactive::untrack([&] {
        if (!context.drag.dragging.get_untracked())
            return;
        const std::size_t start = context.drag.start_index.get();
        const std::int64_t rows = rows_moved(offset_px);
        // Copied before end_drag, which empties the set that drop_order still needs.
        const RowIdSet dragged = context.drag.dragged.get_untracked();
        end_drag(context.drag);
        // Checked after end_drag, so a drag of under half a row still ends.
        if (rows == 0)
            return;
        const auto order = drop_order(context.list_ids(), start, rows, dragged);
        if (order)
            apply_track_order(context.kind, *order);
    });
}

void move_selected_tracks(const MoveContext& context, int direction) {
    framework::reactive::untrack([&] {
        const auto order = move_selected(context.list_ids(), context.selected.get_untracked(), direction);
        apply_track_order(context.kind, order);
    });
}

}  // namespace tolvex::order
