#pragma once
// The track list: the one view that shows a list of tracks as rows, for every page that lists tracks
// (the library, search results, a local playlist, the queue, a web playlist, the history, and the
// now-playing queue). The list shows the selection bar above its rows while selection mode is on, and a
// virtual list of 56 px rows below, of which only the rows in view (and a few beyond) exist. It shows
// what it is given, unsorted and unfiltered, and nothing of its own when the list is empty: a page shows
// its own empty state instead (and builds the list anew when tracks come back).
//
// What a page passes:
//  - the tracks: a Signal or Memo of std::vector<Track> in display order (TrackListSource). Row ids must
//    be unique within the list: the queue page passes a memo of order::queue_tracks_snapshot() (repeats
//    get "id U+0001 n"), the history page gives each row with_row_suffix(track, play.key) (the row's
//    play-time label looks the key up). The list cuts these suffixes itself before a track reaches a store.
//  - the kind (TrackListKind::library(), search(), playlist(id), queue(), remote(source, id, editable),
//    history()). The kind decides everything else, so there are no separate flags:
//      reorderable (grip on every row, move up/down in the bar, new order written back and saved):
//        library, playlist, queue;
//      play-time label on every row: history;
//      row press plays: the whole list from the row (library, playlist and remote, with their origin),
//        the queue entry (queue), or the one track next (search, history);
//      the bar's last button: Remove for library (after a confirmation dialog through kit::open_dialog,
//        then the tracks leave the library, playlists keep copies, library and playlists are saved),
//        playlist, queue, editable remote and history (at once); Save to library for search and
//        remote playlists that cannot be changed;
//      the row menu's own entries (remove from the library or playlist or queue or history, move up and
//        down in a playlist, save to the library).
//  - the page's SelectionState, made with selection_shortcuts(tracks) (binds "mod+a" and "escape" while
//    the page lives); put select_mode_button(selection) in the page header.
//  - options: where "New playlist" takes the user (the shell's navigate to the playlist's page).
//     auto selection = selection_shortcuts(tracks);
//     header.child(select_mode_button(selection));
//     page.child(show_track_list(tracks, TrackListKind::library(), selection,
//                                {.open_playlist = [](const std::string& id) { navigate_to_playlist(id); }}));
// The list must sit in a column that gives it height (it grows into the free space, min height 0); the
// dialog and toast layers of the window show its confirmation and toasts.
// Engine thread only; everything the list makes belongs to the list element's owner.

#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "order/track_list_drag.h"
#include "order/track_list_kind.h"
#include "pages/tracks/selection_state.h"
#include "pages/tracks/track_list_source.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tolvex::tracks {

using order::TrackListDrag;
using order::TrackListKind;

// Where a page's list takes the user. Optional: without it the action still does its work and stays on
// the page.
struct TrackListOptions {
    // Shows the page of a local playlist: called after "New playlist with this track" (row menu) and
    // "New playlist" (selection bar) made it. The shell's navigate to the playlist route.
    std::function<void(const std::string& playlist_id)> open_playlist;
    // What the page shows between the selection bar and the rows (the library's "No matches"), so the bar
    // stays right under the page's header.
    std::function<framework::ui::Child()> above_rows;
};

// What the list shares with its rows, its selection bar and its menus; made once per list element by
// build_virtual_list (pages never make one).
struct TrackListContext {
    TrackListSource list;
    TrackListKind kind;
    SelectionState selection;
    TrackListDrag drag;
    std::function<bool()> wide;  // tracked: rows show the album column while it holds
    TrackListOptions options;
    // Tracked: the duration column's width, the widest duration of the list (48 px at least), so an
    // hour-long "2:00:00" lines up with "3:41" on every row.
    std::function<float()> duration_width;
    // Set while the rows the list holds only narrowed the rows before them (every one of them was
    // there, in the same order: a search refined key by key): rows built then show at once rather than
    // play their entrance, so a list that only lost rows settles in the frame that shows it.
    std::shared_ptr<bool> narrowed = std::make_shared<bool>(false);
};
using SharedTrackListContext = std::shared_ptr<const TrackListContext>;

// The inset around the rows (each row is order::TRACK_ROW_HEIGHT_PX tall, margins included).
inline constexpr float TRACK_LIST_INSET_PX = 4.0f;
// The pages' window width above which rows show the album (1100 px itself is not wide).
inline constexpr float WIDE_WINDOW_PX = 1100.0f;

// Whether `now` keeps only keys of `before`, in their order (a subsequence of it), and `before` had rows.
[[nodiscard]] bool only_narrows(const std::vector<std::uint64_t>& before, const std::vector<std::uint64_t>& now);

// The list for a page: `wide` follows the window's width (above WIDE_WINDOW_PX).
[[nodiscard]] framework::ui::Element show_track_list(TrackListSource list, TrackListKind kind, SelectionState selection,
                                                     TrackListOptions options = {});

// The list with a `wide` flag of the caller's (the now-playing queue passes one that is always false).
[[nodiscard]] framework::ui::Element build_virtual_list(TrackListSource list, TrackListKind kind,
                                                        SelectionState selection, std::function<bool()> wide,
                                                        TrackListOptions options = {});

// Whether the window around the current owner is wider than WIDE_WINDOW_PX; tracked (false outside a
// window).
[[nodiscard]] bool window_is_wide();

// A row's 64-bit key: track_id_key of its id, so one id always gives one key and a row keeps its element
// while the list is reordered.
[[nodiscard]] std::uint64_t row_key(std::string_view id);

}  // namespace tolvex::tracks
