#pragma once
// Deleting a web playlist from its page: a Delete button in the header for a playlist the user owns at a
// source that lets its playlists be managed (built-in lists such as a liked list excluded), a
// confirmation, and the plug-in's delete. Only once the service deleted it is it taken out of the
// source's loaded list, the page left for the playlists overview and "Playlist deleted" shown; a refusal
// is an error toast with the plug-in's text and changes nothing.
// Engine thread only; the delete runs under the root task owner, so leaving the page does not stop it.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/tasks/task.h"
#include "framework/ui/element/element.h"
#include "plugins/source/source_plugin.h"

#include <string>

namespace tolvex::pages {

inline constexpr const char* REMOTE_DELETE_TEST_ID = "remote-delete";

// The source lets playlists be managed, and the shown one is the user's own and not a built-in list.
[[nodiscard]] bool can_manage_remote_playlist(bool manage_flag, const plugins::RemotePlaylistInfo& info);

// The icon-only destructive button; its press opens the confirmation.
[[nodiscard]] framework::ui::Element remote_delete_button(const plugins::SourcePlugin& plugin, std::string source_id,
                                                          framework::reactive::Memo<plugins::RemotePlaylistInfo> info,
                                                          framework::reactive::Signal<std::string> id);

// The service's delete, then the store, the route and the toast (see above).
[[nodiscard]] framework::tasks::Task<> delete_remote_playlist_task(const plugins::SourcePlugin* plugin,
                                                                   std::string source_id, std::string playlist_id);

}  // namespace tolvex::pages
