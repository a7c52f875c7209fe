#pragma once
// What the selection bar does with the selected tracks: play them as the new queue, add them to the
// queue, save them to the library, move them up or down, and its last button: remove them from their
// list (from the library only after the user confirms) or, for search results and web playlists that
// cannot be changed, save them to the library. Every action takes the selected tracks in display order
// (collect_selected_tracks: only tracks the list shows, ids cut at their suffix), except the library
// removal, which removes every selected id. None leaves selection mode; the removals empty the selection.
// Engine thread only; handlers read the selection and the list at the press.

#include "pages/tracks/track_list.h"

#include <vector>

namespace tolvex::tracks {

// The shown tracks whose id is selected, in display order (a track shown twice comes twice), each with
// its id cut at its first U+0001. Untracked.
[[nodiscard]] std::vector<Track> collect_selected_tracks(const SelectionState& selection, const TrackListSource& list);

void play_selection(const TrackListContext& context);
void queue_selection(const TrackListContext& context);            // toast "select.queued"
void save_selection_to_library(const TrackListContext& context);  // toast "select.saved" with the count
void move_selection(const TrackListContext& context, int direction);

// Removes every id of `ids` from the library (playlists keep copies, saved stations go), saves, and
// empties `selection.selected`: the confirm action of the library's remove dialog.
void remove_selection_from_library(const RowIdSet& ids, const SelectionState& selection);

// The bar's last button, by kind: the library asks first ("Remove N tracks from the library?"); a local
// playlist, the queue, an editable web playlist and the history remove at once; search results and other
// web playlists save to the library.
void remove_selected_tracks(const TrackListContext& context);

// The new local playlist holding the selection (named with "playlists.untitled"), then its page.
void new_playlist_from_selection(const TrackListContext& context);

}  // namespace tolvex::tracks
