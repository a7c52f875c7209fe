#pragma once
// The web playlist page's title and description, and renaming: the name as a large title with a pencil
// button while the user owns the playlist at a source that can rename it (built-in lists excluded); the
// button turns the title into a form whose Save trims the name (a blank one changes nothing), puts it
// into the remote store at once and asks the source; a refusal puts the name from before back and shows
// the source's text as an error toast.
// Engine thread only; the rename runs under the root task owner, so leaving the page does not stop it.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/tasks/task.h"
#include "framework/ui/element/element.h"
#include "plugins/source/source_plugin.h"

#include <optional>
#include <string>

namespace tolvex::pages {

inline constexpr const char* REMOTE_RENAME_TEST_ID = "remote-rename";
inline constexpr const char* REMOTE_RENAME_SAVE_TEST_ID = "remote-rename-save";
inline constexpr const char* REMOTE_RENAME_CANCEL_TEST_ID = "remote-rename-cancel";
inline constexpr const char* REMOTE_DESCRIPTION_TEST_ID = "remote-description";

// The title row or the rename form, then the description line when there is one. `can_rename` is the
// source's flag, read once by the caller.
[[nodiscard]] framework::ui::Element remote_title_area(bool can_rename, std::string source_id,
                                                       framework::reactive::Memo<plugins::RemotePlaylistInfo> info,
                                                       framework::reactive::Signal<std::string> id);

// The service's rename; on a refusal the snapshot (the opened name when Save was pressed) goes back into
// the store, then the error toast.
[[nodiscard]] framework::tasks::Task<> rename_remote_playlist_task(const plugins::SourcePlugin* plugin,
                                                                   std::string source_id, std::string playlist_id,
                                                                   std::string name,
                                                                   std::optional<std::string> snapshot);

}  // namespace tolvex::pages
