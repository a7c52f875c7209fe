#pragma once
// The playlists page: the program's own playlists on one tab, and on one tab per web source that lists
// playlists, the account's playlists there and the source's suggestions. The chosen tab is kept for the
// run. A source tab loads what it shows when it is opened (the remote store keeps it), offers Refresh in
// the header, "New playlist" where the source can make one, and a connect prompt while the source is not
// ready; failures show their message with "Try again".
// Engine thread only; the page belongs to the router's owner, the kept tab to the root.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "plugins/source/source_plugin.h"

#include <string>

namespace tolvex::pages {

inline constexpr const char* OWN_PLAYLISTS_TAB = "tolvex";
inline constexpr const char* PLAYLISTS_REFRESH_TEST_ID = "playlists-refresh";
inline constexpr const char* PLAYLISTS_NEW_TEST_ID = "playlists-new";
inline constexpr const char* CONNECT_OPEN_SOURCES_TEST_ID = "connect-open-sources";

// The chosen tab, "tolvex" at first, kept under the root for the rest of the run.
[[nodiscard]] framework::reactive::Signal<std::string> kept_playlists_source();

// Creates a playlist named "playlists.untitled" at the source; on success it is put first in the
// source's loaded list, stored as opened with no tracks, and its page is shown; a refusal is a toast.
void create_source_playlist(std::string source_id);

// "Connect <name>" with "Open Sources", for a source that is not ready.
[[nodiscard]] framework::ui::Element connect_source_prompt(const plugins::SourcePlugin& plugin);

[[nodiscard]] framework::ui::Element playlists_page();

}  // namespace tolvex::pages
