#pragma once
// Dragging rows to a new place, on the lists whose order the user owns (library, local playlist, queue).
// A press on a row's grip starts a drag of that row, or of the whole selection when the row is selected;
// the grip keeps the pointer for the rest of the sequence, so moves, the release and a cancel reach it
// wherever the pointer goes (and a cancel also comes when the row scrolls out and is disposed). The
// dragged rows follow the pointer; the rows between the start and the current target slide one row
// height out of the way on a spring; the release drops (reorder_drop with the distance), a cancel ends
// the drag without moving anything. A press on the grip never reaches the row, so it never plays.
// Engine thread only; the handle and the effect belong to the row, the drag state to the list.

#include "framework/ui/element/element.h"
#include "framework/ui/input/events.h"
#include "pages/tracks/row_state.h"

namespace tolvex::tracks {

// The spring the other rows move with.
inline constexpr double ROW_SPRING_STIFFNESS = 815.67;
inline constexpr double ROW_SPRING_DAMPING = 49.12;
inline constexpr double ROW_SPRING_MASS = 1.0;

// The grip at the end of a reorderable row.
[[nodiscard]] framework::ui::Element drag_handle(const RowState& row);

void drag_handle_press(const RowState& row, const framework::ui::PointerEvent& event);
void drag_handle_move(const RowState& row, const framework::ui::PointerEvent& event);

// Where a row that is not being dragged goes while another is: -1 (one row up), +1 (one down) or 0, for
// the row at `position` when the drag began at `start_index` and has moved `offset_px`, in a list of
// `count` rows.
[[nodiscard]] int row_shift(std::size_t position, std::size_t start_index, float offset_px, std::size_t count);

// The effect that moves the row's offset: 0 at once while no drag runs, the pointer's offset at once
// while the row is dragged, else row_shift × 56 px on the spring.
void row_drag_offset(const RowState& row);

}  // namespace tolvex::tracks
