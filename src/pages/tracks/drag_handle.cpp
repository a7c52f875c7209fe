/*
 * Turns pointer events on a row's grip into a drag shared by the whole list. A press records the
 * row, its position and the pointer's height, moves update one offset signal, and release or
 * cancel hands over to order::reorder_drop. The drag state lives in the list's shared context, so
 * the effect that row_drag_offset sets up for a row sees the same offset as its neighbours: moving
 * rows follow the pointer and the others spring aside to open a gap.
 */
#include "pages/tracks/drag_handle.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/icon.h"
#include "kit/controls/motion_helpers.h"
#include "order/reorder_actions.h"
#include "order/reorder_rules.h"

namespace tolvex::tracks {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;
using fw::ui::PointerEvent;
using fw::ui::style;

namespace {

constexpr float HANDLE_PX = 28.0f;
constexpr float HANDLE_RADIUS_PX = 6.0f;
constexpr float GRIP_PX = 16.0f;
constexpr float RESTING_OPACITY = 0.35f;
constexpr float HOVER_OPACITY = 0.9f;
constexpr float FADE_MS = 120.0f;

// The ids are passed as a function, so the order is read when the drop asks for it and not when
// this context is made.
order::DropContext drop_context(const SharedTrackListContext& context) {
    const TrackListSource list = context->list;
    return {context->kind, context->drag, [list] { return list_ids_in_order(list); }};
}

// Ends the drag of the list, unless the list itself is gone (a page left while a row was held).
void drop(const SharedTrackListContext& context, float offset_px) {
    if (!context->drag.dragging.is_alive() || !context->list.is_alive())
        return;
    order::reorder_drop(drop_context(context), offset_px);
}

}  // namespace

void drag_handle_press(const RowState& row, const PointerEvent& event) {
    reactive::untrack([&] {
        // id is copied into the set before it is moved into start_drag; moving it earlier would
        // leave an empty id in the set.
        std::string id = read_row_track_id(row);
        // A selected row carries the whole selection, rows out of view included; any other row goes alone.
        RowIdSet ids = row.is_selected.get_untracked() ? row.context->selection.selected.get_untracked() : RowIdSet{id};
        order::start_drag(row.context->drag, std::move(id), std::move(ids), read_row_position(row), event.window_y);
    });
}

void drag_handle_move(const RowState& row, const PointerEvent& event) {
    reactive::untrack([&] {
        const TrackListDrag& drag = row.context->drag;
        // Move events also arrive when nothing is held, for example while the pointer just passes
        // over the grip; these must not touch the offset.
        if (!drag.dragging.get_untracked())
            return;
        // Measured in window coordinates because the grip moves along with its row. Pressed at 200
        // and now at 260, the offset is 60; moving up makes it negative.
        drag.offset.set(event.window_y - drag.start_y.get());
    });
}

Element drag_handle(const RowState& row) {
    Element handle = fw::ui::box(style()
                                     .size(HANDLE_PX, HANDLE_PX)
                                     .shrink(0)
                                     .center()
                                     .radius(HANDLE_RADIUS_PX)
                                     .cursor(fw::ui::Cursor::Grab)
                                     .colour(fw::ui::token("muted-foreground"))
                                     .opacity(RESTING_OPACITY)
                                     .transition(kit::entrance_transition("opacity", FADE_MS))
                                     .group_hover(style().opacity(HOVER_OPACITY)))
                         .test_id("row-drag-handle")
                         .label(fw::i18n::tr("select.drag"))
                         .child(kit::icon_element(kit::Icon::Grip, GRIP_PX));
    // The handler holds the shared context itself, which keeps the object but not necessarily the
    // signals in it. That is why each phase below checks that they are alive.
    const SharedTrackListContext context = row.context;
    handle.on<PointerEvent>([row, context](const PointerEvent& event) {
        switch (event.phase) {
            case PointerEvent::Phase::Down:
                drag_handle_press(row, event);
                break;
            case PointerEvent::Phase::Move:
                if (context->drag.dragging.is_alive())
                    drag_handle_move(row, event);
                break;
            case PointerEvent::Phase::Up:
                // This check cannot be left to drop: the offset is read as an argument, before the
                // checks inside drop have run.
                if (context->drag.offset.is_alive())
                    drop(context, context->drag.offset.get_untracked());
                break;
            case PointerEvent::Phase::Cancel:
                // Passes 0 instead of the current offset, so a cancelled drag counts as no
                // movement however far the row was pulled.
                drop(context, 0.0f);
                break;
        }
    });
    return handle;
}

// Gives how many rows a resting row moves aside: -1 is up, 1 is down. With the drag starting at
// index 2 and a target of 4, rows 3 and 4 return -1 and the rest 0. Starting at 4 with a target of
// 2, rows 2 and 3 return 1.
int row_shift(std::size_t position, std::size_t start_index, float offset_px, std::size_t count) {
    const std::int64_t steps = order::rows_moved(offset_px);
    const std::size_t target = order::clamped_target(start_index, steps, count);
    if (start_index < position && position <= target)
        return -1;
    if (target <= position && position < start_index)
        return 1;
    // Rows outside the range stay put, and so does the start row itself, since both comparisons
    // with start_index are strict.
    return 0;
}

// Copies the row's handles because the effect runs long after the reference may have gone. Call it
// once per row, under the row's owner, or the effects would pile up on the same offset.
void row_drag_offset(const RowState& row) {
    const SharedTrackListContext context = row.context;
    const auto offset = row.offset;
    const auto moving = row.is_moving;
    const auto position = row.position;
    reactive::create_effect([context, offset, moving, position] {
        const TrackListDrag& drag = context->drag;
        // All four signals are read before any early return, so the effect has the same
        // dependencies on every run whichever branch it takes.
        const bool dragging = drag.dragging.get().has_value();
        const bool is_moving = moving.get();
        const float pointer = drag.offset.get();
        const std::size_t p = position.get();
        reactive::untrack([&] {
            if (!dragging) {
                // Set directly, without a spring, so the row is back at its own place at once when
                // the drag ends.
                offset.set(0.0f);
                return;
            }
            if (is_moving) {
                // Also direct: a spring would make the held row lag behind the pointer.
                offset.set(pointer);
                return;
            }
            // start_index and the list's size are read untracked; the pointer's offset is what
            // makes the shift change during a drag. When the shift goes back to 0, the same spring
            // call brings the row home.
            const int shift = row_shift(p, drag.start_index.get(), pointer, context->list.size());
            const fw::ui::animation::Spring spring{ROW_SPRING_STIFFNESS, ROW_SPRING_DAMPING, ROW_SPRING_MASS};
            (void)offset.spring(static_cast<float>(shift) * order::TRACK_ROW_HEIGHT_PX, spring);
        });
    });
}

}  // namespace tolvex::tracks
