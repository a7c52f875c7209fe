/*
 * Answers the source interface for audio files, mostly with results that are settled at once.
 * search borrows a function from the root wiring and runs it in a task, resolve hands back the
 * track's locator, and sign_out is the one method that awaits other work. Account and playlist
 * calls that do not apply return a "not supported" result.
 */
#include "plugins/local/local_plugin.h"

#include "secrets/secrets.h"
#include "wiring/root_wiring.h"

#include <functional>
#include <utility>

namespace tolvex::plugins {

namespace {

// Both parameters are taken by value so that the coroutine's frame owns them; `search` receives a
// view of `query`, which must stay alive during the call.
Pending<std::vector<Track>> run_search(std::function<std::vector<Track>(std::string_view)> search, std::string query) {
    co_return search(query);
}

}  // namespace

Pending<std::vector<Track>> LocalPlugin::search(std::string query) const {
    auto search = wiring::root_wiring().search_local_tracks;
    // Calling an empty std::function would throw, so an unfilled wiring gives an empty result
    // instead.
    if (!search)
        return settled<std::vector<Track>>(std::vector<Track>{});
    // Copied into the task, so a cleared wiring meanwhile does not pull the search from under it.
    return run_search(std::move(search), std::move(query));
}

Pending<std::vector<RemotePlaylistInfo>> LocalPlugin::playlists() const {
    return playlists_unsupported<std::vector<RemotePlaylistInfo>>();
}

Pending<std::vector<Shelf>> LocalPlugin::suggested() const {
    // An empty list rather than an error, unlike playlists(): having no suggestions counts as
    // success.
    return settled<std::vector<Shelf>>(std::vector<Shelf>{});
}

Pending<RemotePlaylist> LocalPlugin::playlist(std::string) const {
    return playlists_unsupported<RemotePlaylist>();
}

Pending<void> LocalPlugin::sign_in() const {
    return not_supported<void>();
}

// Signing out deletes the source's credential entry and ends with that outcome.
Pending<void> LocalPlugin::sign_out() const {
    auto forget = secrets::forget_secret("local");
    secrets::SecretOutcome forgotten = co_await std::move(forget);
    // The failure is passed on under the Local kind, keeping the secret store's message.
    if (!forgotten)
        co_return std::unexpected(SourceError{SourceErrorKind::Local, std::move(forgotten.error().message)});
    co_return std::expected<void, SourceError>{};
}

Pending<std::string> LocalPlugin::resolve(Track track) const {
    // The locator is not checked here, so a missing file does not show at this point.
    return settled<std::string>(std::move(track.locator));
}

Pending<std::optional<PageState>> LocalPlugin::request(PlaybackRequest) const {
    return not_supported<std::optional<PageState>>();
}

}  // namespace tolvex::plugins
