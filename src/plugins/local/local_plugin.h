#pragma once
// The "local" source: the user's audio files. It resolves a track to its own locator and plays nothing
// itself; its search over the library and the found files, and its sign-out (forgetting its credential
// entry), belong to the library and the credential modules, which fill the hooks below when they start.
// Until then the search finds nothing and the sign-out ends at once.
// Engine thread only.

#include "plugins/source/source_plugin.h"

#include <functional>
#include <string_view>
#include <vector>

namespace tolvex::plugins {

struct LocalCatalogue {
    // The local tracks that match every word of the query (run inside the pending search).
    std::function<std::vector<Track>(std::string_view query)> search;
    // Deletes the source's credential-store entry and ends with its outcome.
    std::function<Pending<void>()> sign_out;
};

// Fills the hooks; an empty member leaves the default behaviour.
void set_local_catalogue(LocalCatalogue catalogue);

class LocalPlugin final : public SourcePlugin {
public:
    std::string_view id() const override { return "local"; }
    std::string_view name() const override { return "Local files"; }
    std::string_view tagline() const override { return "local.tagline"; }
    Icon icon() const override { return 30; }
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
