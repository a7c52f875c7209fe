#include "plugins/radio/radio_plugin.h"

#include <utility>

namespace tolvex::plugins {

namespace {

RadioServices& services() {
    static RadioServices hooks;
    return hooks;
}

}  // namespace

void set_radio_services(RadioServices hooks) {
    services() = std::move(hooks);
}

Pending<std::vector<Track>> RadioPlugin::search(std::string query) const {
    if (!services().search)
        return settled<std::vector<Track>>(std::vector<Track>{});
    return services().search(std::move(query));
}

std::optional<Pending<std::vector<Track>>> RadioPlugin::liked() const {
    if (!services().liked)
        return settled<std::vector<Track>>(std::vector<Track>{});
    return services().liked();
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
    if (!services().sign_out)
        return settled<void>({});
    return services().sign_out();
}

Pending<std::string> RadioPlugin::resolve(Track track) const {
    if (!services().resolve)
        return settled<std::string>(std::move(track.locator));
    return services().resolve(std::move(track));
}

Pending<std::optional<PageState>> RadioPlugin::request(PlaybackRequest) const {
    return refused<std::optional<PageState>>(std::string(NOT_SUPPORTED_TEXT));
}

}  // namespace tolvex::plugins
