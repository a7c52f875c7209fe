#pragma once
// The "local" source: the user's audio files. It resolves a track to its own locator and plays nothing
// itself. Its search is the library's (library::search_local_tracks over the library and the found
// files), reached through the root's wiring as the library sits above the plug-ins; before the root
// filled it, the search finds nothing.
// Engine thread only.

#include "plugins/source/source_plugin.h"

#include <string_view>

namespace tolvex::plugins {

class LocalPlugin final : public SourcePlugin {
public:
    std::string_view id() const override { return "local"; }
    std::string_view name() const override { return "Local files"; }
    std::string_view tagline() const override { return "local.tagline"; }
    kit::Icon icon() const override { return kit::Icon::Folder; }
    AccountKind account_kind() const override { return AccountKind::NoAccount; }
    PlaybackKind playback_kind() const override { return PlaybackKind::Resolved; }
    std::optional<std::string_view> playback_note() const override { return std::nullopt; }
    bool available() const override { return true; }

    Pending<std::vector<Track>> search(std::string query) const override;
    bool ready() const override { return true; }
    std::optional<Pending<std::vector<Track>>> liked() const override { return std::nullopt; }
    std::optional<Pending<std::vector<HistoryItem>>> history() const override { return std::nullopt; }
    SourceCapabilities capabilities() const override { return {}; }
    Pending<std::vector<RemotePlaylistInfo>> playlists() const override;
    Pending<std::vector<Shelf>> suggested() const override;
    Pending<RemotePlaylist> playlist(std::string playlist_id) const override;

    Pending<void> sign_in() const override;
    Pending<void> sign_out() const override;

    Pending<std::string> resolve(Track track) const override;
    Pending<std::optional<PageState>> request(PlaybackRequest request) const override;
};

}  // namespace tolvex::plugins
