#include "plugins/web/web_plugin.h"

#include <map>
#include <string>

namespace tolvex::plugins {

namespace {

template <class T>
Pending<T> not_supported() {
    return refused<T>(std::string(NOT_SUPPORTED_TEXT));
}

std::map<std::string, std::shared_ptr<const WebSourceImplementation>, std::less<>>& implementations() {
    thread_local std::map<std::string, std::shared_ptr<const WebSourceImplementation>, std::less<>> installed;
    return installed;
}

}  // namespace

void set_web_source_implementation(std::string_view source_id,
                                   std::shared_ptr<const WebSourceImplementation> implementation) {
    if (implementation)
        implementations().insert_or_assign(std::string(source_id), std::move(implementation));
    else if (const auto found = implementations().find(source_id); found != implementations().end())
        implementations().erase(found);
}

Account web_account(std::string_view) {
    return Account::SignedOut;
}

bool is_web_source_ready(std::string_view source_id, Account account) {
    return source_id != "spotify" || account == Account::SignedIn;
}

SourceCapabilities web_capabilities(std::string_view source_id, Account account) {
    SourceCapabilities flags;
    flags.lists_playlists = true;
    if (source_id == "spotify") {
        flags.can_save_playlists = true;
        flags.can_add_to_playlists = true;
    } else if (source_id == "youtube") {
        const bool signed_in = account == Account::SignedIn;
        flags.can_manage_playlists = signed_in;
        flags.can_save_playlists = signed_in;
        flags.can_add_to_playlists = signed_in;
    }
    return flags;
}

bool WebPlugin::available() const {
    return is_web_source_ready(id(), web_account(id()));
}

bool WebPlugin::ready() const {
    return is_web_source_ready(id(), web_account(id()));
}

SourceCapabilities WebPlugin::capabilities() const {
    return web_capabilities(id(), web_account(id()));
}

// FIXME: Spotify always, YouTube and SoundCloud while signed in, offer their play history through the web
// source host; until it exists there is none to fetch, and the history sync skips the source quietly.
std::optional<Pending<std::vector<HistoryItem>>> WebPlugin::history() const {
    return std::nullopt;
}

Pending<std::vector<Track>> WebPlugin::search(std::string) const {
    return not_supported<std::vector<Track>>();
}

std::optional<Pending<std::vector<Track>>> WebPlugin::liked() const {
    return not_supported<std::vector<Track>>();
}

Pending<std::vector<RemotePlaylistInfo>> WebPlugin::playlists() const {
    return not_supported<std::vector<RemotePlaylistInfo>>();
}

Pending<std::vector<Shelf>> WebPlugin::suggested() const {
    return not_supported<std::vector<Shelf>>();
}

Pending<RemotePlaylist> WebPlugin::playlist(std::string) const {
    return not_supported<RemotePlaylist>();
}

Pending<void> WebPlugin::sign_in() const {
    return not_supported<void>();
}

Pending<void> WebPlugin::sign_out() const {
    return not_supported<void>();
}

Pending<std::string> WebPlugin::resolve(Track) const {
    return not_supported<std::string>();
}

Pending<std::optional<PageState>> WebPlugin::request(PlaybackRequest request) const {
    const auto found = implementations().find(id());
    if (found == implementations().end())
        return not_supported<std::optional<PageState>>();
    return found->second->request(std::move(request));
}

}  // namespace tolvex::plugins
