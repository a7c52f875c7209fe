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
// The bar's fixed height (a 34 px button, 6 px of padding and 1 px of border above and below) and the
// room it takes in the list's column with its margins: known before layout, so the list can scroll by it
// in the same frame the bar appears.
inline constexpr float SELECTION_BAR_HEIGHT_PX = 48.0f;
inline constexpr float SELECTION_BAR_MARGIN_TOP_PX = 4.0f;
inline constexpr float SELECTION_BAR_MARGIN_BOTTOM_PX = 6.0f;
inline constexpr float SELECTION_BAR_SPACE_PX =
    SELECTION_BAR_HEIGHT_PX + SELECTION_BAR_MARGIN_TOP_PX + SELECTION_BAR_MARGIN_BOTTOM_PX;

[[nodiscard]] framework::ui::Element selection_bar(const SharedTrackListContext& context);

// What the bar's add-to-playlist menu shows: the local playlists, the editable playlists of the
// selection's web sources, a separator and "New playlist".
[[nodiscard]] MenuContent selection_menu_content(const SharedTrackListContext& context);

}  // namespace tolvex::tracks
