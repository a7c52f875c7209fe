#pragma once
// The page of one playlist that lives on a web source: a header with the cover, the kind label, the name,
// the description, the meta line, Play, Shuffle, the selection toggle and Refresh, over the tracks in the
// shared list, or a loading, empty or failed state with "Try again". Everything follows the remote store;
// the summary shown until the playlist has loaded is the one the source's lists hold, taken when the page
// is built. A source id no plug-in has shows only a not-found notice.
// Engine thread only; the page's values belong to the page, its loads and plays to the root.

#include "framework/ui/element/element.h"
#include "plugins/source/catalogue_types.h"

#include <cstdint>
#include <string>

namespace tolvex::pages {

inline constexpr const char* REMOTE_PLAY_TEST_ID = "remote-play";
inline constexpr const char* REMOTE_SHUFFLE_TEST_ID = "remote-shuffle";
inline constexpr const char* REMOTE_REFRESH_TEST_ID = "remote-refresh";
inline constexpr const char* REMOTE_RETRY_TEST_ID = "remote-retry";
inline constexpr const char* REMOTE_LOADING_TEST_ID = "remote-loading";
inline constexpr const char* REMOTE_TITLE_TEST_ID = "remote-title";
inline constexpr const char* REMOTE_META_TEST_ID = "remote-meta";

struct RemoteViewState {
    enum class Kind : std::uint8_t { Loading, Failed, Empty, Tracks };
    Kind kind = Kind::Loading;
    bool editable = false;
    std::string message;

    bool operator==(const RemoteViewState&) const = default;
};

// The header's line of facts, joined by " · ": "by" the owner when there is one; the loaded tracks' count
// and, when their known durations add up to more than 0, the total (m:ss, or h:mm:ss from an hour);
// with no tracks loaded, the count the source reported, if any.
[[nodiscard]] std::string remote_playlist_meta_text(const plugins::RemotePlaylistInfo& info,
                                                    const std::vector<Track>& tracks);

// The one equality of summaries: every field.
[[nodiscard]] bool remote_playlist_info_eq(const plugins::RemotePlaylistInfo& a, const plugins::RemotePlaylistInfo& b);

// Plays the playlist's tracks (from the store's copy when loaded, else fetched) with the playlist as
// origin; `shuffle` is written to the settings and starts at a random track. Failures are toasts.
void spawn_play_remote_playlist(plugins::RemotePlaylistInfo info, bool shuffle);

[[nodiscard]] framework::ui::Element remote_playlist_page(std::string source_id, std::string playlist_id);

}  // namespace tolvex::pages
