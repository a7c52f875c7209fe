/*
 * Answers the radio source's operations, mostly with results that are settled when the call is
 * made; only search and sign_out start a task that waits for other work. The station functions are
 * looked up in the root's wiring on each call, and an unset one gives an empty list or is passed
 * over, not an error.
 */
#include "plugins/radio/radio_plugin.h"

#include "plugins/store/plugin_store.h"
#include "secrets/secrets.h"
#include "wiring/root_wiring.h"

#include <utility>

namespace tolvex::plugins {

namespace {

Pending<std::vector<Track>> run_search(decltype(wiring::RootWiring::search_radio_tracks) search, std::string query) {
    auto found = co_await search(std::move(query));
    if (!found)
        co_return std::unexpected(source_error_of(std::move(found.error())));
    co_return std::move(*found);
}

}  // namespace

Pending<std::vector<Track>> RadioPlugin::search(std::string query) const {
    auto search = wiring::root_wiring().search_radio_tracks;
    if (!search)
        return settled<std::vector<Track>>(std::vector<Track>{});
    // Copied into the task, so a cleared wiring meanwhile does not pull the search from under it.
    return run_search(std::move(search), std::move(query));
}

std::optional<Pending<std::vector<Track>>> RadioPlugin::liked() const {
    const auto& saved = wiring::root_wiring().saved_station_tracks;
    // The wired function runs during this call, so the task carries the list as it is now, not as
    // it is when awaited. An empty list still fills the optional.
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
    return not_supported<void>();
}

namespace {

// The common sign-out: the credential entry goes (its failure only logged), then the account.
Pending<void> run_radio_sign_out() {
    auto forget = secrets::forget_secret("radio");
    (void)co_await std::move(forget);
    // Checked after the wait, just before the store is used. As radio's account kind is NoAccount,
    // the call changes the state in memory and writes no storage key.
    if (is_plugin_store_ready())
        set_web_account("radio", false, std::nullopt);
    co_return std::expected<void, SourceError>{};
}

}  // namespace

Pending<void> RadioPlugin::sign_out() const {
    return run_radio_sign_out();
}

Pending<std::string> RadioPlugin::resolve(Track track) const {
    // The notice needs the whole track, so it goes out before the locator is moved away.
    if (const auto& report = wiring::root_wiring().report_station_track_click; report)
        report(track);
    return settled<std::string>(std::move(track.locator));
}

Pending<std::optional<PageState>> RadioPlugin::request(PlaybackRequest) const {
    return not_supported<std::optional<PageState>>();
}

}  // namespace tolvex::plugins
