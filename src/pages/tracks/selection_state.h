#pragma once
// SelectionState: the selection of one page's track list. `mode` says whether selection mode is on,
// `selected` holds row ids exactly as the rows carry them (queue and history suffixes included, so two
// rows of one track are two entries), and `anchor` remembers the row a Shift range extends from.
// States: off (mode false) and on (mode true).
//   off --select-mode button--> on (selection unchanged)
//   off --mod+a--> on, every row id of the list selected
//   on  --select-mode button ("Done") or escape--> off, selection emptied (leave_selection_mode)
//   on  --row toggles, select-all, removals--> on (as those actions say)
// The anchor is kept across all of it. An id stays selected when its row leaves the list; it is then
// neither counted nor acted on, except by the library removal, which removes every selected id.
// Engine thread only; the page makes the state and owns it: leaving the page drops it.

#include "framework/reactive/cell.h"
#include "framework/reactive/signal.h"
#include "order/track_list_drag.h"
#include "pages/tracks/track_list_source.h"

#include <optional>
#include <string>

namespace tolvex::tracks {

using order::RowIdSet;

struct SelectionState {
    framework::reactive::Signal<bool> mode;
    framework::reactive::Signal<RowIdSet> selected;
    framework::reactive::Cell<std::optional<std::string>> anchor;
    // Set by a modifier press on a row that turns the mode on, taken by the list when the bar comes: the
    // pointer rests on that row, so the rows must stay where they are (see track_list.cpp).
    framework::reactive::Cell<bool> entered_from_row;
};

// A fresh state (off, nothing selected, no anchor) under the current owner, without keys.
[[nodiscard]] SelectionState create_selection_state();

// A fresh state, and the list's two keys bound for as long as the current owner lives: "mod+a" turns the
// mode on and selects every row of `rows`; "escape" leaves selection mode while it is on, and otherwise
// passes the key on to an earlier binding (the now-playing page's close). A focused text field keeps
// its own mod+a, and an open dialog or menu takes escape first. Outside a window, or on a platform that
// takes no keyboard shortcuts, the state comes without keys.
[[nodiscard]] SelectionState selection_shortcuts(TrackListSource rows);

// Mode off and selection emptied, in one batch; the anchor stays.
void leave_selection_mode(const SelectionState& selection);
// The select-mode button: on leaves the mode; off turns it on, keeping selection and anchor.
void toggle_selection_mode(const SelectionState& selection);

// Whether a row is selected: false while the mode is off, else whether its id (empty without a track)
// is in `selected`. Tracked: it follows the mode, the selection and the row's track.
[[nodiscard]] bool row_is_selected(const SelectionState& selection, const std::string& row_id);

}  // namespace tolvex::tracks
