#pragma once
// The selection bar: the action bar above a track list's rows while selection mode is on. Left, the
// select-all checkbox and the count ("3 selected"); then Play, Add to queue and the add-to-playlist
// menu on every list; move up and down on the lists whose order the user owns; Save to library on the
// history; and the last button: Remove (the library asks first), or Save to library on search results
// and web playlists that cannot be changed. Every button is disabled while nothing shown is selected;
// the menu's trigger is only dimmed then and still opens. In a narrow window the buttons show their
// icons only (their labels stay their accessible names).
// Engine thread only; the bar is built each time the mode turns on and dropped when it turns off.

#include "framework/ui/element/element.h"
#include "pages/tracks/menu_parts.h"
#include "pages/tracks/track_list.h"

namespace tolvex::tracks {

// Below this window width the bar's buttons show icons only.
inline constexpr float COMPACT_BAR_WINDOW_PX = 760.0f;

[[nodiscard]] framework::ui::Element selection_bar(const SharedTrackListContext& context);

// What the bar's add-to-playlist menu shows: the local playlists, the editable playlists of the
// selection's web sources, a separator and "New playlist".
[[nodiscard]] MenuContent selection_menu_content(const SharedTrackListContext& context);

}  // namespace tolvex::tracks
