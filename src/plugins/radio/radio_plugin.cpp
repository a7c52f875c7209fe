#include "plugins/radio/radio_plugin.h"

#include "wiring/root_wiring.h"

#include <utility>

namespace tolvex::plugins {

Pending<std::vector<Track>> RadioPlugin::search(std::string query) const {
    const auto& search = wiring::root_wiring().search_radio_tracks;
    if (!search)
        return settled<std::vector<Track>>(std::vector<Track>{});
    return search(std::move(query));
}

std::optional<Pending<std::vector<Track>>> RadioPlugin::liked() const {
    const auto& saved = wiring::root_wiring().saved_station_tracks;
    return settled<std::vector<Track>>(saved ? saved() : std::vector<Track>{});
}

Pending<std::vector<RemotePlaylistInfo>> RadioPlugin::playlists() const {
    return playlists_unsupported<std::vector<RemotePlaylistInfo>>();
}

Pending<std::vector<Shelf>> RadioPlugin::suggested() const {
    return settled<std::vector<Shelf>>(std::vector<Shelf>{});
}

Pending<RemotePlaylist> RadioPlugin::playlist(std::string) const {
    return playlists_unsupported<RemotePlaylist>();
}

Pending<void> RadioPlugin::sign_in() const {
    return refused<void>(std::string(NOT_SUPPORTED_TEXT));
}

Pending<void> RadioPlugin::sign_out() const {
    return settled<void>({});
}

Pending<std::string> RadioPlugin::resolve(Track track) const {
    if (const auto& report = wiring::root_wiring().report_station_track_click; report)
        report(track);
    return settled<std::string>(std::move(track.locator));
}

Pending<std::optional<PageState>> RadioPlugin::request(PlaybackRequest) const {
    return refused<std::optional<PageState>>(std::string(NOT_SUPPORTED_TEXT));
}

}  // namespace tolvex::plugins
