#pragma once
// The four web sources ("spotify", "applemusic", "youtube", "soundcloud"): each plays its tracks itself
// in its own hidden web view, driven by playback requests. This file holds their identity and the rules
// that follow from the signed-in flag of their account (Spotify is available and ready only while signed
// in; YouTube offers its playlist edits only then; Spotify always, YouTube and SoundCloud while signed in
// offer a play history; Apple Music never). Their catalogue, account and playback work is done by the
// web source implementations, which the web source host installs here when it starts; until one is
// installed its operations end with "not supported" (the playlist edits with "playlists.unsupported").
// Engine thread only.

#include "plugins/source/source_plugin.h"

#include <functional>
#include <memory>
#include <string_view>

namespace tolvex::plugins {

// Installs the implementation that a web source's operations go to (identity, the signed-in rules and
// `resolve` stay this file's). An unknown id is ignored; nullptr uninstalls. Earlier implementations are
// kept alive, so a pending operation of a replaced one can still finish.
void set_web_source_implementation(std::string_view source_id, std::shared_ptr<const SourcePlugin> implementation);

// Where the plug-ins read whether a source's web account is signed in (the plug-in store registers its
// tracked read). Without a reader every account counts as signed out.
void set_signed_in_reader(std::function<bool(std::string_view source_id)> reader);
[[nodiscard]] bool is_signed_in(std::string_view source_id);

struct WebSourceIdentity {
    std::string_view id;
    std::string_view name;
    std::string_view tagline;
    Icon icon;
    std::string_view playback_note;
};

class WebPlugin final : public SourcePlugin {
public:
    explicit constexpr WebPlugin(WebSourceIdentity identity) : m_identity(identity) {}

    std::string_view id() const override { return m_identity.id; }
    std::string_view name() const override { return m_identity.name; }
    std::string_view tagline() const override { return m_identity.tagline; }
    Icon icon() const override { return m_identity.icon; }
    AccountKind account_kind() const override { return AccountKind::WebAccount; }
    PlaybackKind playback_kind() const override { return PlaybackKind::Web; }
    std::optional<std::string_view> playback_note() const override { return m_identity.playback_note; }
    bool available() const override;

    Pending<std::vector<Track>> search(std::string query) const override;
    bool ready() const override;
    std::optional<Pending<std::vector<Track>>> liked() const override;
    std::optional<Pending<std::vector<HistoryItem>>> history() const override;
    SourceCapabilities capabilities() const override;
    Pending<std::vector<RemotePlaylistInfo>> playlists() const override;
    Pending<std::vector<Shelf>> suggested() const override;
    Pending<RemotePlaylist> playlist(std::string playlist_id) const override;
    Pending<RemotePlaylistInfo> create(std::string name) const override;
    Pending<void> rename(std::string playlist_id, std::string name) const override;
    Pending<void> remove(std::string playlist_id) const override;
    Pending<void> follow(std::string playlist_id, bool is_following) const override;
    Pending<void> addTo(std::string playlist_id, std::vector<Track> tracks) const override;
    Pending<void> removeFrom(std::string playlist_id, std::vector<Track> tracks) const override;

    Pending<void> sign_in() const override;
    Pending<void> sign_out() const override;

    Pending<std::string> resolve(Track track) const override;
    std::optional<std::string> page_url(const Track& track) const override;
    std::optional<std::string_view> bridge_script() const override;
    std::vector<std::string> player_command(const PlaybackRequest& request) const override;
    std::optional<PageState> player_message(std::string_view message) const override;
    void prepare() const override;
    Pending<std::optional<PageState>> request(PlaybackRequest request) const override;

private:
    const SourcePlugin* implementation() const;

    WebSourceIdentity m_identity;
};

}  // namespace tolvex::plugins
