#pragma once
// The four web sources ("spotify", "applemusic", "youtube", "soundcloud"): each plays its tracks itself
// in its own hidden web view, driven by playback requests. This file holds their identity and the rules
// that follow from their account being signed in, as pure functions of the account.
// FIXME: the catalogue, account and playback work belongs to the web source host and the signed-in flag
// to the plug-in store; neither is built yet, so every account counts as signed out, no history is
// offered, and the other operations end with "not supported" (the playlist edits with
// "playlists.unsupported").
// Engine thread only.

#include "plugins/source/source_plugin.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace tolvex::plugins {

enum class Account : std::uint8_t { SignedOut, SignedIn };

// The account of a web source, as the plug-in store will keep it: signed out until that store exists.
[[nodiscard]] Account web_account(std::string_view source_id);

// Spotify is available, and ready to open an item, only while signed in; the other web sources always.
[[nodiscard]] bool is_web_source_ready(std::string_view source_id, Account account);
// Every web source lists its playlists; Spotify can also save them and add to them, YouTube can manage,
// save and add to them while signed in. None creates playlists.
[[nodiscard]] SourceCapabilities web_capabilities(std::string_view source_id, Account account);

// What drives a web source's hidden page. The web source host installs one per source (tests install
// fakes); without one the source refuses playback requests with "not supported".
class WebSourceImplementation {
public:
    virtual ~WebSourceImplementation() = default;
    virtual Pending<std::optional<PageState>> request(PlaybackRequest request) const = 0;
};

// Installs (or with null removes) the implementation of `source_id` on this thread.
void set_web_source_implementation(std::string_view source_id,
                                   std::shared_ptr<const WebSourceImplementation> implementation);

struct WebSourceIdentity {
    std::string_view id;
    std::string_view name;
    std::string_view tagline;
    kit::Icon icon;
    std::string_view playback_note;
};

class WebPlugin final : public SourcePlugin {
public:
    explicit constexpr WebPlugin(WebSourceIdentity identity) : m_identity(identity) {}

    std::string_view id() const override { return m_identity.id; }
    std::string_view name() const override { return m_identity.name; }
    std::string_view tagline() const override { return m_identity.tagline; }
    kit::Icon icon() const override { return m_identity.icon; }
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

    Pending<void> sign_in() const override;
    Pending<void> sign_out() const override;

    // Web tracks play through `request`; there is no locator for the program to open.
    Pending<std::string> resolve(Track track) const override;
    Pending<std::optional<PageState>> request(PlaybackRequest request) const override;

private:
    WebSourceIdentity m_identity;
};

}  // namespace tolvex::plugins
