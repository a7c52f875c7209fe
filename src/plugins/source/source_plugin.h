#pragma once
// SourcePlugin: the interface of a music source. There are six plug-ins, one static object per source
// id, each with a fixed table of 28 operations in this order: identity (id .. available), catalogue
// (search .. removeFrom), accounts (sign_in, sign_out) and playback (resolve, request). A plug-in holds
// no data: what a source needs lives in the stores around it, which its operations call by name.
// Pending results are local tasks that do their work when awaited and are cancelled when dropped; an
// error has a kind and a message meant for the user ("not supported", a localised text, a service's
// message).
// Engine thread only; plug-ins live for the whole run, so callers may keep a pointer to one.

#include "framework/tasks/task.h"
#include "kit/controls/icon_set.h"
#include "persist/track.h"
#include "plugins/source/catalogue_types.h"
#include "plugins/source/playback_request.h"
#include "plugins/source/source_error.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::plugins {

// A web account is signed in to in the service's own pages, in a window; a browser account through the
// system browser (OAuth), which needs a stored "client_id".
enum class AccountKind : std::uint8_t { NoAccount = 0, BrowserAccount = 2, WebAccount = 3 };

enum class PlaybackKind : std::uint8_t {
    Resolved = 0,  // resolved to a locator that the program plays itself
    Web = 2,       // the plug-in plays the track in its web view, driven by `request`
};

// What a source offers beside playing, five flags in this order; each names what its readers offer.
struct SourceCapabilities {
    bool lists_playlists = false;       // the source's tab among the router's sources and the playlists page
    bool can_create_playlists = false;  // "New playlist" in the source's section of the playlists page
    bool can_manage_playlists = false;  // renaming and deleting the user's own playlists there
    bool can_save_playlists = false;    // saving (following) and unsaving other playlists
    bool can_add_to_playlists = false;  // its playlists in a track's "add to" menu; changing their tracks

    bool operator==(const SourceCapabilities&) const = default;
};

// A setting a source asks for on its card, in display order; no source declares one yet. A secret field's
// value lives in the credential entry "<source>.<key>", an ordinary one under "tolvex.plugin.<source>.<key>".
// The help is looked up with one placeholder, `redirect` (the browser sign-in's loopback address).
struct ConfigField {
    std::string key;
    std::string label_key;
    bool secret = false;
    std::string help_key;
    std::string placeholder;  // plain text, not a localisation key

    bool operator==(const ConfigField&) const = default;
};

// A pending operation: a local task that ends with a value or an error.
template <class T>
using Pending = framework::tasks::Task<std::expected<T, SourceError>>;

// The fixed refusal of an operation a source does not do at all.
inline constexpr std::string_view NOT_SUPPORTED_TEXT = "not supported";
// The localisation key of the refusal of a playlist operation.
inline constexpr std::string_view PLAYLISTS_UNSUPPORTED_KEY = "playlists.unsupported";

class SourcePlugin {
public:
    virtual ~SourcePlugin() = default;

    // 0-9: identity.
    virtual std::string_view id() const = 0;
    virtual std::string_view name() const = 0;
    virtual std::string_view tagline() const = 0;  // a localisation key
    virtual kit::Icon icon() const = 0;
    std::string_view source_id() const { return id(); }
    virtual AccountKind account_kind() const = 0;
    virtual std::vector<ConfigField> config_fields() const { return {}; }
    virtual PlaybackKind playback_kind() const = 0;
    virtual std::optional<std::string_view> playback_note() const = 0;  // a localisation key
    virtual bool available() const = 0;

    // 10-23: catalogue. The names of 12 to 23 are those of the page scripts' methods.
    virtual Pending<std::vector<Track>> search(std::string query) const = 0;
    virtual bool ready() const = 0;
    // Nothing: the source offers no liked list (or no history now).
    virtual std::optional<Pending<std::vector<Track>>> liked() const = 0;
    virtual std::optional<Pending<std::vector<HistoryItem>>> history() const = 0;
    virtual SourceCapabilities capabilities() const = 0;
    virtual Pending<std::vector<RemotePlaylistInfo>> playlists() const = 0;
    virtual Pending<std::vector<Shelf>> suggested() const = 0;
    virtual Pending<RemotePlaylist> playlist(std::string playlist_id) const = 0;
    // The edits end with the text of "playlists.unsupported" unless a source offers them.
    virtual Pending<RemotePlaylistInfo> create(std::string name) const;
    virtual Pending<void> rename(std::string playlist_id, std::string name) const;
    virtual Pending<void> remove(std::string playlist_id) const;
    virtual Pending<void> follow(std::string playlist_id, bool is_following) const;
    virtual Pending<void> addTo(std::string playlist_id, std::vector<Track> tracks) const;  // NOLINT: page script name
    virtual Pending<void> removeFrom(std::string playlist_id,
                                     std::vector<Track> tracks) const;  // NOLINT: page script name

    // 24-25: accounts.
    virtual Pending<void> sign_in() const = 0;
    virtual Pending<void> sign_out() const = 0;

    // 26-27: playback. A resolved source answers the locator to open; a web source plays in its view,
    // driven by requests.
    virtual Pending<std::string> resolve(Track track) const = 0;
    virtual Pending<std::optional<PageState>> request(PlaybackRequest request) const = 0;
};

// A pending operation that ends at once with `result`.
template <class T>
Pending<T> settled(std::expected<T, SourceError> result) {
    co_return std::move(result);
}

// A pending operation that ends at once with `error`.
template <class T>
Pending<T> refused(SourceError error) {
    co_return std::unexpected(std::move(error));
}

// NOT_SUPPORTED_TEXT as the error of any pending operation (kind NotSupported).
template <class T>
Pending<T> not_supported() {
    return refused<T>(SourceError{SourceErrorKind::NotSupported, std::string(NOT_SUPPORTED_TEXT)});
}

// The localised text of "playlists.unsupported", and that text as an error of kind NotSupported.
std::string playlists_unsupported_text();
SourceError playlists_unsupported_error();

// That error as the error of any pending operation.
template <class T>
Pending<T> playlists_unsupported() {
    return refused<T>(playlists_unsupported_error());
}

}  // namespace tolvex::plugins
