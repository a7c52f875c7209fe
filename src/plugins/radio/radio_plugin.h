#pragma once
// The "radio" source: internet radio stations from the public directory. A station track resolves to its
// stream address (its locator), which the player hands to the stream player. The directory search, the
// saved stations offered as the liked list, the click notice sent when a station opens and the sign-out
// belong to the radio directory module, which fills the hooks below when it starts. Until then the search
// and the liked list are empty and resolving answers the locator.
// Engine thread only.

#include "plugins/source/source_plugin.h"

#include <functional>
#include <string>
#include <vector>

namespace tolvex::plugins {

struct RadioServices {
    std::function<Pending<std::vector<Track>>(std::string query)> search;
    std::function<Pending<std::vector<Track>>()> liked;
    // The stream address of a station (it may also report the station's click to the directory).
    std::function<Pending<std::string>(Track track)> resolve;
    std::function<Pending<void>()> sign_out;
};

// Fills the hooks; an empty member leaves the default behaviour.
void set_radio_services(RadioServices services);

class RadioPlugin final : public SourcePlugin {
public:
    std::string_view id() const override { return "radio"; }
    std::string_view name() const override { return "Radio"; }
    std::string_view tagline() const override { return "radio.tagline"; }
    Icon icon() const override { return 65; }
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
