#pragma once
// Pressing a track row. A plain press plays from the row; a press with Ctrl, Shift or the system key, or
// any press while selection mode is on, changes the selection instead: one row toggled, or, with Shift
// and an anchor, every row from the anchor to this one added (a Shift press never removes a row). The
// second press of a double press plays nothing more: the first one started the row already.
// Ctrl, Shift and the system key also turn selection mode on. Playing depends on the list: the library
// and playlists queue the whole list from the row with their origin, the queue makes its entry current,
// and search results and history rows play that one track at once (play next).
// Also the row's checkbox shown in selection mode.
// Engine thread only; handlers read everything at the press, without subscribing.

#include "framework/ui/element/element.h"
#include "framework/ui/input/events.h"
#include "pages/tracks/row_state.h"

#include <optional>

namespace tolvex::tracks {

// Where a queue started from the list began: the playlist (local or web) with its name as it is now;
// none for the library and the lists that do not queue the whole list.
[[nodiscard]] std::optional<PlayedFrom> origin_of(const TrackListKind& kind);

void play_row(const RowState& row);
void row_press(const RowState& row, const framework::ui::PressEvent& event);
void toggle_row_selection(const RowState& row);

// The 18 px checkbox, filled with "primary" and ticked while the row is selected.
[[nodiscard]] framework::ui::Element selection_toggle(const RowState& row);

}  // namespace tolvex::tracks
