#pragma once
// The four web sources ("spotify", "applemusic", "youtube", "soundcloud"): each plays its tracks itself
// in its own hidden web view, driven by playback requests. This file holds their identity and the rules
// that follow from their account being signed in, as pure functions of the account.
// Signing in opens the source's sign-in window through the web source host, then asks the hidden page
// whether it is signed in; the account then lives in the plug-in store.
// The catalogue and playback are calls of the page's `window.__tolvex` methods through the web source
// host, their answers read by the page forms' readers. A source offers only what its page script can
// answer (webapp/page_script_offers.h); an edit the source's capabilities do not allow ends with
// "playlists.unsupported" without asking the page.
// Engine thread only.

#include "plugins/source/source_plugin.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace tolvex::plugins {

enum class Account : std::uint8_t { SignedOut, SignedIn };

// The account of a web source as the plug-in store keeps it (signed out before the store exists).
[[nodiscard]] Account web_account(std::string_view source_id);

// Spotify is available, and ready to open an item, only while signed in; the other web sources always.
[[nodiscard]] bool is_web_source_ready(std::string_view source_id, Account account);
// What the source's page script can do with playlists: list them, manage, save and add to them; YouTube's
// edits need its account signed in as well. None creates playlists.
[[nodiscard]] SourceCapabilities web_capabilities(std::string_view source_id, Account account);

// Whether the search page offers the source: every source but a web source whose script cannot search.
[[nodiscard]] bool offers_search(const SourcePlugin& plugin);

// What drives a web source's playback in place of its page's own methods (tests install fakes); without
// one the source's requests go to its page.
class WebSourceImplementation {
public:
    virtual ~WebSourceImplementation() = default;
    virtual Pending<std::optional<PageState>> request(PlaybackRequest request) const = 0;
};

// The page call a playback request becomes: "window.__tolvex.load({...})", ...; a volume is held to 0..1
// and a rate to -8..8 (not a number: 1).
[[nodiscard]] std::string playback_expression(const PlaybackRequest& request);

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
    Pending<void> rename(std::string playlist_id, std::string name) const override;
    Pending<void> remove(std::string playlist_id) const override;
    Pending<void> follow(std::string playlist_id, bool is_following) const override;
    Pending<void> addTo(std::string playlist_id, std::vector<Track> tracks) const override;       // NOLINT: page name
    Pending<void> removeFrom(std::string playlist_id, std::vector<Track> tracks) const override;  // NOLINT

    Pending<void> sign_in() const override;
    Pending<void> sign_out() const override;

    // Web tracks play through `request`; there is no locator for the program to open.
    Pending<std::string> resolve(Track track) const override;
    Pending<std::optional<PageState>> request(PlaybackRequest request) const override;

private:
    WebSourceIdentity m_identity;
};

}  // namespace tolvex::plugins
