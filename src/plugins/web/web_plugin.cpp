#include "plugins/web/web_plugin.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::plugins {

namespace {

struct Registry {
    std::map<std::string, std::shared_ptr<const SourcePlugin>, std::less<>> installed;
    std::vector<std::shared_ptr<const SourcePlugin>> retired;
    std::function<bool(std::string_view)> signed_in;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

bool is_web_source(std::string_view id) {
    return id == "spotify" || id == "applemusic" || id == "youtube" || id == "soundcloud";
}

template <class T>
Pending<T> not_running() {
    return refused<T>(std::string(NOT_SUPPORTED_TEXT));
}

}  // namespace

void set_web_source_implementation(std::string_view source_id, std::shared_ptr<const SourcePlugin> implementation) {
    if (!is_web_source(source_id))
        return;
    Registry& r = registry();
    auto& slot = r.installed[std::string(source_id)];
    if (slot)
        r.retired.push_back(std::move(slot));
    slot = std::move(implementation);
}

void set_signed_in_reader(std::function<bool(std::string_view)> reader) {
    registry().signed_in = std::move(reader);
}

bool is_signed_in(std::string_view source_id) {
    const auto& reader = registry().signed_in;
    return reader && reader(source_id);
}

const SourcePlugin* WebPlugin::implementation() const {
    const Registry& r = registry();
    auto found = r.installed.find(m_identity.id);
    return found == r.installed.end() ? nullptr : found->second.get();
}

bool WebPlugin::available() const {
    return id() != "spotify" || is_signed_in(id());
}

bool WebPlugin::ready() const {
    return id() != "spotify" || is_signed_in(id());
}

SourceCapabilities WebPlugin::capabilities() const {
    SourceCapabilities flags;
    flags.capability_1 = true;
    if (id() == "spotify") {
        flags.capability_4 = true;
        flags.capability_5 = true;
    } else if (id() == "youtube") {
        const bool signed_in = is_signed_in(id());
        flags.capability_3 = signed_in;
        flags.capability_4 = signed_in;
        flags.capability_5 = signed_in;
    }
    return flags;
}

std::optional<Pending<std::vector<HistoryItem>>> WebPlugin::history() const {
    const bool offers = id() == "spotify" || ((id() == "youtube" || id() == "soundcloud") && is_signed_in(id()));
    const SourcePlugin* impl = implementation();
    // Without an implementation there is no history to fetch now: the sync skips the source quietly.
    if (!offers || !impl)
        return std::nullopt;
    return impl->history();
}

Pending<std::vector<Track>> WebPlugin::search(std::string query) const {
    if (const SourcePlugin* impl = implementation())
        return impl->search(std::move(query));
    return not_running<std::vector<Track>>();
}

std::optional<Pending<std::vector<Track>>> WebPlugin::liked() const {
    if (const SourcePlugin* impl = implementation())
        return impl->liked();
    return not_running<std::vector<Track>>();
}

Pending<std::vector<RemotePlaylistInfo>> WebPlugin::playlists() const {
    if (const SourcePlugin* impl = implementation())
        return impl->playlists();
    return not_running<std::vector<RemotePlaylistInfo>>();
}

Pending<std::vector<Shelf>> WebPlugin::suggested() const {
    if (const SourcePlugin* impl = implementation())
        return impl->suggested();
    return not_running<std::vector<Shelf>>();
}

Pending<RemotePlaylist> WebPlugin::playlist(std::string playlist_id) const {
    if (const SourcePlugin* impl = implementation())
        return impl->playlist(std::move(playlist_id));
    return not_running<RemotePlaylist>();
}

Pending<RemotePlaylistInfo> WebPlugin::create(std::string name) const {
    if (const SourcePlugin* impl = implementation())
        return impl->create(std::move(name));
    return SourcePlugin::create(std::move(name));
}

Pending<void> WebPlugin::rename(std::string playlist_id, std::string name) const {
    if (const SourcePlugin* impl = implementation())
        return impl->rename(std::move(playlist_id), std::move(name));
    return SourcePlugin::rename(std::move(playlist_id), std::move(name));
}

Pending<void> WebPlugin::remove(std::string playlist_id) const {
    if (const SourcePlugin* impl = implementation())
        return impl->remove(std::move(playlist_id));
    return SourcePlugin::remove(std::move(playlist_id));
}

Pending<void> WebPlugin::follow(std::string playlist_id, bool is_following) const {
    if (const SourcePlugin* impl = implementation())
        return impl->follow(std::move(playlist_id), is_following);
    return SourcePlugin::follow(std::move(playlist_id), is_following);
}

Pending<void> WebPlugin::addTo(std::string playlist_id, std::vector<Track> tracks) const {
    if (const SourcePlugin* impl = implementation())
        return impl->addTo(std::move(playlist_id), std::move(tracks));
    return SourcePlugin::addTo(std::move(playlist_id), std::move(tracks));
}

Pending<void> WebPlugin::removeFrom(std::string playlist_id, std::vector<Track> tracks) const {
    if (const SourcePlugin* impl = implementation())
        return impl->removeFrom(std::move(playlist_id), std::move(tracks));
    return SourcePlugin::removeFrom(std::move(playlist_id), std::move(tracks));
}

Pending<void> WebPlugin::sign_in() const {
    if (const SourcePlugin* impl = implementation())
        return impl->sign_in();
    return not_running<void>();
}

Pending<void> WebPlugin::sign_out() const {
    if (const SourcePlugin* impl = implementation())
        return impl->sign_out();
    return not_running<void>();
}

// Web tracks play through `request`; there is no locator for the program to open.
Pending<std::string> WebPlugin::resolve(Track) const {
    return refused<std::string>(std::string(NOT_SUPPORTED_TEXT));
}

std::optional<std::string> WebPlugin::page_url(const Track& track) const {
    const SourcePlugin* impl = implementation();
    return impl ? impl->page_url(track) : std::nullopt;
}

std::optional<std::string_view> WebPlugin::bridge_script() const {
    const SourcePlugin* impl = implementation();
    return impl ? impl->bridge_script() : std::nullopt;
}

std::vector<std::string> WebPlugin::player_command(const PlaybackRequest& request) const {
    const SourcePlugin* impl = implementation();
    return impl ? impl->player_command(request) : std::vector<std::string>{};
}

std::optional<PageState> WebPlugin::player_message(std::string_view message) const {
    const SourcePlugin* impl = implementation();
    return impl ? impl->player_message(message) : std::nullopt;
}

void WebPlugin::prepare() const {
    if (const SourcePlugin* impl = implementation())
        impl->prepare();
}

Pending<std::optional<PageState>> WebPlugin::request(PlaybackRequest request) const {
    if (const SourcePlugin* impl = implementation())
        return impl->request(std::move(request));
    return not_running<std::optional<PageState>>();
}

}  // namespace tolvex::plugins
