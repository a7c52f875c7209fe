#pragma once
// The playlists section of the sidebar: one row per playlist of the library store, in the store's order,
// kept by a keyed list on the playlist id: a kept id keeps its row (moved, never rebuilt), its record is
// replaced only when it differs by playlist_eq, new ids build rows and vanished ids dispose theirs. A row
// looks like a navigation entry (music-list icon, the playlist's name) and opens the playlist's page; a
// double press on it opens an in-place field that renames the playlist (Enter or leaving the field keeps
// the name, Escape drops it). The new-playlist button makes an empty playlist at the end and opens it.
// Engine thread only; rows live in their own scopes under the sidebar's owner.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/element.h"
#include "persist/track.h"

#include <string>

namespace tolvex::shell {

inline constexpr const char* PLAYLIST_ROW_CLASS = "playlist-row";
inline constexpr const char* NEW_PLAYLIST_TEST_ID = "new-playlist";

// All six fields equal, compared in the order created_ms, id, name, track_ids, tracks, origin; texts
// byte for byte.
[[nodiscard]] bool playlist_eq(const Playlist& a, const Playlist& b);
// The row's key: a copy of the id.
[[nodiscard]] std::string playlist_key(const Playlist& playlist);
// The test id of the row of playlist `id`.
[[nodiscard]] std::string playlist_row_test_id(const std::string& id);

// A copy of the row's current name; tracked.
[[nodiscard]] std::string playlist_row_name(framework::reactive::Signal<Playlist> playlist);
[[nodiscard]] framework::ui::Element playlist_row(framework::reactive::Memo<bool> collapsed,
                                                  framework::reactive::Signal<Playlist> playlist);
[[nodiscard]] framework::ui::Child sidebar_playlists(framework::reactive::Memo<bool> collapsed);

// Makes a playlist named with "playlists.untitled" at the end of the library and shows its page.
void new_playlist_action();
// A 28 px round ghost button with a plus, named "playlists.new", that calls new_playlist_action.
[[nodiscard]] framework::ui::Element new_playlist_button();

}  // namespace tolvex::shell
