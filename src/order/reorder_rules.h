#pragma once
// The two ways a user reorders a track list, as pure rules over the list's row ids:
//  - a drop: the rows being dragged move together, in their list order, to where the grabbed row's
//    drag distance (in whole rows of TRACK_ROW_HEIGHT_PX) points;
//  - a move of the selection one place up or down: each selected row swaps with the unselected
//    neighbour on that side; a selected row never passes another, and a block at the edge stays.
// Both give the new order of all ids, which the write-back (apply_track_order) stores.
// Pure functions; any thread.

#include "order/track_list_drag.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::order {

// Every track list row is this tall (margins included); drags count in this unit.
inline constexpr float TRACK_ROW_HEIGHT_PX = 56.0f;

// offset / TRACK_ROW_HEIGHT_PX rounded to the nearest whole number, halves away from zero; NaN gives 0
// and values beyond the 64-bit range saturate. 27.9 px gives 0, 28 px gives 1, -84 px gives -2.
[[nodiscard]] std::int64_t rows_moved(float offset_px);

// start + rows, clamped to 0 .. count - 1 (count must be above 0).
[[nodiscard]] std::size_t clamped_target(std::size_t start, std::int64_t rows, std::size_t count);

// The order after dropping `dragged` grabbed at `start_index` and moved by `rows`. None when nothing is
// to be written: no rows moved, or an empty list (it may have been emptied while the drag lasted).
// An order equal to the old one is still an order (the owner is written and saved all the same).
[[nodiscard]] std::optional<std::vector<std::string>> drop_order(const std::vector<std::string>& ids,
                                                                 std::size_t start_index, std::int64_t rows,
                                                                 const RowIdSet& dragged);

// The order after moving each selected row one place: up when direction < 0, else down.
[[nodiscard]] std::vector<std::string> move_selected(std::vector<std::string> ids, const RowIdSet& selected,
                                                     int direction);

}  // namespace tolvex::order
