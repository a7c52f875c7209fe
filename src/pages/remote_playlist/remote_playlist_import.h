#pragma once
// Copying a web playlist into a playlist of the program's own, updating the copy and opening it. The copy
// is a library playlist whose `origin` names the web playlist; an import creates it (under the remote
// name, its origin set in the same run) or, when one exists, appends only the tracks it lacks; either way
// "Imported …" shows and the copy opens. The page's import row offers Import while there is no copy, Open
// and Update once there is; Import and Update wait for the page's tracks.
// Engine thread only; the import runs under the root task owner, so leaving the page does not stop it.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/tasks/task.h"
#include "framework/ui/element/children.h"
#include "persist/track.h"
#include "plugins/source/source_plugin.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::pages {

inline constexpr const char* REMOTE_IMPORT_TEST_ID = "remote-import";
inline constexpr const char* REMOTE_OPEN_IMPORTED_TEST_ID = "remote-open-imported";
inline constexpr const char* REMOTE_UPDATE_IMPORT_TEST_ID = "remote-update-import";

// The first library playlist (in list order) whose origin is this web playlist; tracked.
[[nodiscard]] std::optional<std::string> imported_playlist_id(std::string_view source_id, std::string_view playlist_id);

// Starts the import of the playlist as shown now and returns at once.
void spawn_import_remote_playlist(plugins::RemotePlaylistInfo info);
[[nodiscard]] framework::tasks::Task<> import_remote_playlist(plugins::RemotePlaylistInfo info);

// The page's import row: rebuilt when the library's playlists or the shown id change.
[[nodiscard]] framework::ui::Child remote_import_area(std::string source_id,
                                                      framework::reactive::Signal<std::string> id,
                                                      framework::reactive::Memo<plugins::RemotePlaylistInfo> info,
                                                      framework::reactive::Memo<std::vector<Track>> tracks);

}  // namespace tolvex::pages
