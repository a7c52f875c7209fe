#pragma once
// The page of one of the program's own playlists: a cover (the first track's artwork over the gradient),
// the kind label, the name with a rename button (or the rename field with save and cancel), the count
// and total time, Play, Shuffle, the selection toggle and Delete (after a confirmation, the library is
// shown first); below, the tracks in the shared list, or a notice that sends the user to Search. All of
// it follows the library store in place; an id no playlist has shows the page of an empty playlist.
// Engine thread only; the page's values belong to the page.

#include "framework/ui/element/element.h"

#include <string>

namespace tolvex::pages {

inline constexpr const char* PLAYLIST_PLAY_TEST_ID = "playlist-play";
inline constexpr const char* PLAYLIST_SHUFFLE_TEST_ID = "playlist-shuffle";
inline constexpr const char* PLAYLIST_DELETE_TEST_ID = "playlist-delete";
inline constexpr const char* PLAYLIST_RENAME_TEST_ID = "playlist-rename";
inline constexpr const char* PLAYLIST_RENAME_SAVE_TEST_ID = "playlist-rename-save";
inline constexpr const char* PLAYLIST_RENAME_CANCEL_TEST_ID = "playlist-rename-cancel";
inline constexpr const char* PLAYLIST_NAME_TEST_ID = "playlist-name";
inline constexpr const char* PLAYLIST_SUMMARY_TEST_ID = "playlist-summary";

[[nodiscard]] framework::ui::Element playlist_page(std::string playlist_id);

}  // namespace tolvex::pages
