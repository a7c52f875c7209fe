#pragma once
// The "radio" source: internet radio stations from the public directory. Its search and its liked list
// (the saved stations) come from the radio area through the root's wiring; a station track resolves to
// its stream address (its locator) at once, while the directory is sent the station's click notice.
// Engine thread only.

#include "plugins/source/source_plugin.h"

#include <string>
#include <vector>

namespace tolvex::plugins {

class RadioPlugin final : public SourcePlugin {
public:
    std::string_view id() const override { return "radio"; }
    std::string_view name() const override { return "Radio"; }
    std::string_view tagline() const override { return "radio.tagline"; }
    kit::Icon icon() const override { return kit::Icon::Radio; }
    AccountKind account_kind() const override { return AccountKind::NoAccount; }
    PlaybackKind playback_kind() const override { return PlaybackKind::Resolved; }
    std::optional<std::string_view> playback_note() const override { return "radio.playback_note"; }
    bool available() const override { return true; }

    Pending<std::vector<Track>> search(std::string query) const override;
    bool ready() const override { return true; }
    std::optional<Pending<std::vector<Track>>> liked() const override;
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
