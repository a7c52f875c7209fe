/*
 * Creates, fills and empties the drag state that one list's rows and its drop share. Both writers
 * work untracked and in one batch, so followers see the idle or the full state, and a write from
 * inside an effect adds no dependency.
 */
#include "order/track_list_drag.h"

#include "framework/reactive/batch.h"

#include <utility>

namespace tolvex::order {

namespace reactive = framework::reactive;

TrackListDrag create_track_list_drag() {
    TrackListDrag drag;
    drag.dragging = reactive::create_signal(std::optional<std::string>{});
    drag.start_index = reactive::create_cell(std::size_t{0});
    drag.dragged = reactive::create_signal(RowIdSet{});
    drag.start_y = reactive::create_cell(0.0f);
    drag.offset = reactive::create_signal(0.0f);
    return drag;
}

void start_drag(const TrackListDrag& drag, std::string id, RowIdSet ids, std::size_t position, float y) {
    // One batch: nothing that follows the drag sees it half started.
    reactive::untrack([&] {
        reactive::batch([&] {
            drag.start_index.set(position);
            drag.start_y.set(y);
            drag.dragged.set(std::move(ids));
            drag.offset.set(0.0f);
            drag.dragging.set(std::move(id));
        });
    });
}

// Called while idle, it writes the idle values again. Whoever still needs the dragged ids must
// copy them first, as reorder_drop does.
void end_drag(const TrackListDrag& drag) {
    reactive::untrack([&] {
        reactive::batch([&] {
            drag.dragging.set(std::nullopt);
            drag.offset.set(0.0f);
            drag.dragged.set({});
        });
    });
}

}  // namespace tolvex::order
