#pragma once
// Loading web playlists into the remote store. Unforced, a call does nothing while the wanted entry is
// loading or loaded, so pages call these whenever they show something that needs the data and the
// store serves as the cache; forced (a refresh, a retry), the entry turns loading at once and is fetched
// again. The fetches are local tasks of the root owner that write loaded or failed when they
// end; when two fetches of one entry are in flight, the one that ends last decides it.
// Engine thread only.

#include "framework/tasks/task.h"
#include "plugins/source/source_plugin.h"

#include <chrono>
#include <cstdint>
#include <expected>
#include <set>
#include <string>
#include <string_view>

namespace tolvex::remote {

// IfNotLoaded: nothing happens while the entry is loading or loaded. Forced (a refresh, a retry): the
// entry turns loading at once and is fetched again.
enum class LoadMode : std::uint8_t { IfNotLoaded, Forced };

// Starts the fetch of the source's playlist list and the fetch of its suggestion shelves, each as `mode`
// says. A source id without a plug-in changes nothing.
void load_source_playlists(std::string_view source_id, LoadMode mode);

// Starts the fetch of one playlist with its tracks under the key "source|id", as `mode` says.
void load_remote_playlist(std::string_view source_id, std::string playlist_id, LoadMode mode);

// The tracks of a web playlist for playing or copying it: the opened copy when the store holds it loaded
// (no request), else the plug-in's answer, which is then stored as the opened copy. An unknown source
// gives the error of "playlists.unsupported" (kind NotSupported); a refusal gives the plug-in's error.
[[nodiscard]] framework::tasks::Task<std::expected<std::vector<Track>, plugins::SourceError>>
load_remote_playlist_tracks(plugins::RemotePlaylistInfo info);

// The two tasks that load_source_playlists starts after marking the entries loading: each calls its
// plug-in operation when it first runs and writes loaded (an untitled shelf gets the text of
// "playlists.more_for_you") or failed with the plug-in's text. No toast, no log.
[[nodiscard]] framework::tasks::Task<> load_source_playlists_task(std::string source_id,
                                                                  const plugins::SourcePlugin* source);
[[nodiscard]] framework::tasks::Task<> load_suggestions_task(std::string source_id,
                                                             const plugins::SourcePlugin* source);

// A track row or selection menu re-runs as the store changes; while it is open, a source offline would
// otherwise be fetched again after every failure. So a menu fetches each source's playlists at most once
// per opening, and not at all within MENU_RETRY_PAUSE after that source's list last failed.
inline constexpr std::chrono::seconds MENU_RETRY_PAUSE{30};

// One opening of a menu; made when the menu opens, dropped when it closes.
struct MenuOpening {
    std::set<std::string, std::less<>> asked;
};

// load_source_playlists(source_id, LoadMode::IfNotLoaded), paced as above.
void load_source_playlists_for_menu(MenuOpening& opening, std::string_view source_id);

}  // namespace tolvex::remote
