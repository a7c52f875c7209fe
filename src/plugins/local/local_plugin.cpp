#include "plugins/local/local_plugin.h"

#include <utility>

namespace tolvex::plugins {

namespace {

LocalCatalogue& catalogue() {
    static LocalCatalogue hooks;
    return hooks;
}

Pending<std::vector<Track>> run_search(std::function<std::vector<Track>(std::string_view)> search, std::string query) {
    co_return search(query);
}

}  // namespace

void set_local_catalogue(LocalCatalogue hooks) {
    catalogue() = std::move(hooks);
}

Pending<std::vector<Track>> LocalPlugin::search(std::string query) const {
    if (!catalogue().search)
        return settled<std::vector<Track>>(std::vector<Track>{});
    // The hook is copied into the task, so replacing it meanwhile does not pull it from under the search.
    return run_search(catalogue().search, std::move(query));
}

Pending<std::vector<RemotePlaylistInfo>> LocalPlugin::playlists() const {
    return playlists_unsupported<std::vector<RemotePlaylistInfo>>();
}

Pending<std::vector<Shelf>> LocalPlugin::suggested() const {
    return settled<std::vector<Shelf>>(std::vector<Shelf>{});
}

Pending<RemotePlaylist> LocalPlugin::playlist(std::string) const {
    return playlists_unsupported<RemotePlaylist>();
}

Pending<void> LocalPlugin::sign_in() const {
    return refused<void>(std::string(NOT_SUPPORTED_TEXT));
}

Pending<void> LocalPlugin::sign_out() const {
    if (!catalogue().sign_out)
        return settled<void>({});
    return catalogue().sign_out();
}

Pending<std::string> LocalPlugin::resolve(Track track) const {
    return settled<std::string>(std::move(track.locator));
}

Pending<std::optional<PageState>> LocalPlugin::request(PlaybackRequest) const {
    return refused<std::optional<PageState>>(std::string(NOT_SUPPORTED_TEXT));
}

}  // namespace tolvex::plugins
