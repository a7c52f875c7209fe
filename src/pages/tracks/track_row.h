#pragma once
// One row of a track list, 56 px with its margins: in selection mode a checkbox, then the artwork with
// its play overlay, the title and artist, the album on wide windows, the play time on history rows, the
// source badge, the duration, the "More" menu and, on lists the user can reorder, the grip. The row shows
// its states: hovered, focused from the keyboard, the current track, selected, lifted while dragged; the
// first twelve rows fade and rise in. A press on the row plays or selects; the play overlay, the
// checkbox, the menu and the grip keep their presses to themselves.
// Engine thread only; the virtual list builds the row when it comes into view and drops it when it leaves.

#include "framework/ui/element/element.h"
#include "framework/ui/lists/virtual_list.h"
#include "pages/tracks/track_list.h"

namespace tolvex::tracks {

// Rows at these positions and beyond appear without the entrance motion.
inline constexpr std::size_t ANIMATED_ROWS = 12;

[[nodiscard]] framework::ui::Element track_row(const SharedTrackListContext& context,
                                               const framework::ui::VirtualRow& slot);

}  // namespace tolvex::tracks
