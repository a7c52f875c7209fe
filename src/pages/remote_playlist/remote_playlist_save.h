#pragma once
// Saving (following) a web playlist the user does not own, and unsaving it: a heart toggle in the page's
// header where the source can follow playlists. A press changes the source's loaded list at once (the
// playlist appended, marked saved, or every record of it taken out), then asks the source; success is a
// toast naming the service, a refusal puts the source's list back as it was at the press and shows the
// source's text. Until the source's list is loaded, the playlist's own `saved` flag says what it is.
// Engine thread only; the follow runs under the root task owner, so leaving the page does not stop it.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/tasks/task.h"
#include "framework/ui/element/element.h"
#include "plugins/source/source_plugin.h"
#include "remote/remote_store.h"

#include <optional>
#include <string>

namespace tolvex::pages {

inline constexpr const char* REMOTE_SAVE_TEST_ID = "remote-save";

// The source can follow playlists, and the shown one is neither the user's own nor a built-in list.
[[nodiscard]] bool can_save_remote_playlist(bool follow_flag, const plugins::RemotePlaylistInfo& info);
// Whether the playlist counts as saved (subscribing to the source's list).
[[nodiscard]] bool is_saved(const std::string& source_id, const std::string& playlist_id,
                            const plugins::RemotePlaylistInfo& info);

[[nodiscard]] framework::ui::Element remote_save_button(std::string source_id,
                                                        framework::reactive::Memo<plugins::RemotePlaylistInfo> info,
                                                        framework::reactive::Signal<std::string> id);

// The service's follow or unfollow; on a refusal `snapshot` (the source's entry at the press, none when
// it had none) goes back into the store, then the error toast.
[[nodiscard]] framework::tasks::Task<> follow_remote_playlist_task(const plugins::SourcePlugin* plugin,
                                                                   std::string playlist_id, bool follow,
                                                                   std::optional<remote::PlaylistsState> snapshot,
                                                                   std::string source_id);

}  // namespace tolvex::pages
