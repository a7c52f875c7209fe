/*
 * Implements a music source by calling methods of a script object inside the source's web page and
 * reading the JSON that comes back. A request is first checked against what the page script offers
 * and, for some sources, the sign-in held in the plug-in store. Then page_expression writes the
 * script text, call_page sends it, and a reader from page_forms makes records of the reply. Edits
 * take the same path but ignore the reply's content. Signing in writes the store only after the
 * page has confirmed it, while signing out changes the store first. Playback requests go to an
 * implementation installed for the source, if there is one, instead of the page.
 */
#include "plugins/web/web_plugin.h"

#include "framework/i18n/translate.h"
#include "framework/tasks/clock.h"
#include "plugins/store/plugin_store.h"
#include "plugins/web/page_forms.h"
#include "plugins/webapp/page_script_offers.h"
#include "plugins/webapp/web_apps.h"
#include "plugins/webapp/webapp_host.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace tolvex::plugins {

namespace {

// A coroutine that takes its texts by value, because it uses them after suspending, when the
// caller's own may be gone. It waits for the sign-in window, asks the page for confirmation, then
// stores the account. Each failure returns before the store is touched, so a failed attempt leaves
// the earlier state as it was.
Pending<void> run_sign_in(std::string source_id, std::string name) {
    auto waiting = webapp::await_sign_in(source_id);
    auto account = co_await std::move(waiting);
    if (!account) {
        // The window went away because the web engine did, not because the user closed it.
        const webapp::WebHostState host = webapp::web_host_state().get_untracked();
        if (host == webapp::WebHostState::CouldNotStart || host == webapp::WebHostState::Ended)
            co_return std::unexpected(
                SourceError{SourceErrorKind::Unreachable, webapp::host_failure_text(source_id, host)});
        co_return std::unexpected(SourceError{SourceErrorKind::Cancelled, framework::i18n::tr("webapp.cancelled")});
    }
    // An account from the window is not enough by itself; the page must also answer that it is
    // signed in.
    auto check = webapp::webapp_call(source_id, webapp::SIGNED_IN_EXPRESSION);
    const auto reply = co_await std::move(check);
    if (!reply)
        co_return std::unexpected(SourceError{
            reply.error().kind,
            framework::i18n::tr("webapp.unreachable", {{"name", name}, {"reason", reply.error().message}})});
    // The type is checked before the value is read, so null or the text "true" counts as a no
    // instead of raising a type error.
    if (!reply->is_boolean() || !reply->get<bool>())
        co_return std::unexpected(
            SourceError{SourceErrorKind::Refused,
                        framework::i18n::tr("webapp.not_verified", {{"name", name}, {"reason", std::string()}})});
    set_web_account(source_id, true, std::move(*account));
    co_return std::expected<void, SourceError>{};
}

namespace json = framework::json;

// A clock before the epoch gives 0; casting -1 directly would give 18446744073709551615.
std::uint64_t now_ms() {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, framework::tasks::clock().wall_ms()));
}

// "window.__tolvex.<method>(<arguments as JSON>)".
std::string page_expression(std::string_view method, const std::vector<json::Value>& arguments = {}) {
    // Arguments are written as JSON, so quotes in user text stay inside the string literal:
    // searching for a"b gives window.__tolvex.search("a\"b"). The method name is inserted as it
    // stands and must be a plain script name.
    std::string expression = "window.__tolvex." + std::string(method) + "(";
    // The replace handler puts a substitute character in place of invalid UTF-8, where the default
    // handler would throw.
    for (std::size_t i = 0; i < arguments.size(); ++i)
        expression += (i ? "," : "") + arguments[i].dump(-1, ' ', false, json::Value::error_handler_t::replace);
    return expression + ")";
}

// Calls the page and reads its answer with `read`; the error is the call's or the reader's.
template <class T, class Read>
Pending<T> call_page(std::string source_id, std::string expression, Read read) {
    // Checked before any call, so without the web host the caller gets a NotSupported error.
    if (!webapp::is_initialized())
        co_return std::unexpected(SourceError{SourceErrorKind::NotSupported, std::string(NOT_SUPPORTED_TEXT)});
    // source_id is not moved here, because `read` needs it after the wait.
    auto call = webapp::webapp_call(source_id, std::move(expression));
    const webapp::Reply reply = co_await std::move(call);
    if (!reply)
        co_return std::unexpected(reply.error());
    co_return read(*reply, source_id);
}

// An edit counts as done once the call itself succeeds. Whatever value the page returns is not
// looked at, so a script has to fail the call to report a failed edit.
Pending<void> call_page_edit(std::string source_id, std::string expression) {
    return call_page<void>(std::move(source_id), std::move(expression),
                           [](const json::Value&, const std::string&) { return std::expected<void, SourceError>{}; });
}

json::Value tracks_argument(const std::vector<Track>& tracks) {
    // Starting from an explicit array makes an empty track list go out as [] and not as null.
    json::Value list = json::Value::array();
    for (const Track& track : tracks)
        list.push_back(page_track_argument(track));
    return list;
}

// One map per thread: an implementation is found only on the thread that installed it. The
// transparent comparison lets callers look up a string_view without building a string.
std::map<std::string, std::shared_ptr<const WebSourceImplementation>, std::less<>>& implementations() {
    thread_local std::map<std::string, std::shared_ptr<const WebSourceImplementation>, std::less<>> installed;
    return installed;
}

}  // namespace

// Installing for an id that already has an implementation replaces it. A null pointer removes the
// entry, and does nothing when there is none.
void set_web_source_implementation(std::string_view source_id,
                                   std::shared_ptr<const WebSourceImplementation> implementation) {
    if (implementation)
        implementations().insert_or_assign(std::string(source_id), std::move(implementation));
    else if (const auto found = implementations().find(source_id); found != implementations().end())
        implementations().erase(found);
}

// Before the store exists, the answer is signed out instead of a store read. Otherwise
// plugin_state subscribes the caller, so a reactive reader of ready() or capabilities() follows
// later sign-ins and sign-outs.
Account web_account(std::string_view source_id) {
    if (!is_plugin_store_ready())
        return Account::SignedOut;
    return plugin_state(source_id).signed_in ? Account::SignedIn : Account::SignedOut;
}

// Spotify alone needs a sign-in to be ready; other sources are ready in either state.
bool is_web_source_ready(std::string_view source_id, Account account) {
    return source_id != "spotify" || account == Account::SignedIn;
}

// Combines the script's offers with the account. Only YouTube's edits depend on the sign-in here:
// if its script offers everything, a signed-out user gets lists_playlists alone and a signed-in
// one gets all four flags. Offers are paired, so a script with add_to but no remove_from gives no
// can_add_to_playlists.
SourceCapabilities web_capabilities(std::string_view source_id, Account account) {
    const webapp::PageScriptOffers offers = webapp::page_script_offers(source_id);
    const bool may_edit = source_id != "youtube" || account == Account::SignedIn;
    SourceCapabilities flags;
    flags.lists_playlists = offers.playlists && offers.playlist;
    flags.can_manage_playlists = may_edit && offers.rename && offers.remove;
    flags.can_save_playlists = may_edit && offers.follow;
    flags.can_add_to_playlists = may_edit && offers.add_to && offers.remove_from;
    return flags;
}

// The script's offers are asked only for web sources; a plug-in with another playback kind counts
// as searchable.
bool offers_search(const SourcePlugin& plugin) {
    return plugin.playback_kind() != PlaybackKind::Web || webapp::page_script_offers(plugin.id()).search;
}

// For a web source, available and ready follow the same rule and give the same answer.
bool WebPlugin::available() const {
    return is_web_source_ready(id(), web_account(id()));
}

bool WebPlugin::ready() const {
    return is_web_source_ready(id(), web_account(id()));
}

SourceCapabilities WebPlugin::capabilities() const {
    return web_capabilities(id(), web_account(id()));
}

// A play history where the script reads one: Spotify's recently played; the others' history only while
// signed in (YouTube's and SoundCloud's scripts read none yet, Apple Music's never).
std::optional<Pending<std::vector<HistoryItem>>> WebPlugin::history() const {
    const webapp::PageScriptOffers offers = webapp::page_script_offers(id());
    // `recent` needs no sign-in at this point and wins when both are offered, as the choice of
    // method below shows. None means there is no history to ask for, as opposed to a request that
    // fails.
    const bool offered = offers.recent || (offers.history && web_account(id()) == Account::SignedIn);
    // Without the web source host there is no page to ask.
    if (!offered || !webapp::is_initialized())
        return std::nullopt;
    return call_page<std::vector<HistoryItem>>(std::string(id()), page_expression(offers.recent ? "recent" : "history"),
                                               [](const json::Value& reply, const std::string& source) {
                                                   return read_history_items(reply, source, now_ms());
                                               });
}

// The offer is checked before any page call, so an unsupported search returns its error without
// reaching the page.
Pending<std::vector<Track>> WebPlugin::search(std::string query) const {
    if (!webapp::page_script_offers(id()).search)
        return not_supported<std::vector<Track>>();
    return call_page<std::vector<Track>>(
        std::string(id()), page_expression("search", {json::Value(std::move(query))}),
        [](const json::Value& reply, const std::string& source) { return read_page_tracks(reply, source, now_ms()); });
}

// Unlike history(), this does not check the web host itself; without it the caller gets a pending
// result that carries call_page's NotSupported error.
std::optional<Pending<std::vector<Track>>> WebPlugin::liked() const {
    if (!webapp::page_script_offers(id()).liked)
        return std::nullopt;
    return call_page<std::vector<Track>>(
        std::string(id()), page_expression("liked"),
        [](const json::Value& reply, const std::string& source) { return read_page_tracks(reply, source, now_ms()); });
}

Pending<std::vector<RemotePlaylistInfo>> WebPlugin::playlists() const {
    // The flag needs both the list and the open method, so playlists that could not be opened are
    // not listed.
    if (!capabilities().lists_playlists)
        return playlists_unsupported<std::vector<RemotePlaylistInfo>>();
    return call_page<std::vector<RemotePlaylistInfo>>(
        std::string(id()), page_expression("playlists"),
        [](const json::Value& reply, const std::string& source) { return read_playlist_infos(reply, source); });
}

Pending<std::vector<Shelf>> WebPlugin::suggested() const {
    // A source without suggestions shows none, as the local files do.
    if (!webapp::page_script_offers(id()).suggested)
        return settled<std::vector<Shelf>>(std::vector<Shelf>{});
    return call_page<std::vector<Shelf>>(
        std::string(id()), page_expression("suggested"),
        [](const json::Value& reply, const std::string& source) { return read_shelves(reply, source); });
}

// Asks only for its own offer, so a playlist whose id is known can be opened even where listing is
// not offered.
Pending<RemotePlaylist> WebPlugin::playlist(std::string playlist_id) const {
    if (!webapp::page_script_offers(id()).playlist)
        return playlists_unsupported<RemotePlaylist>();
    return call_page<RemotePlaylist>(
        std::string(id()), page_expression("playlist", {json::Value(std::move(playlist_id))}),
        [](const json::Value& reply, const std::string& source) -> std::expected<RemotePlaylist, SourceError> {
            // Both forms of PlaylistReplyError become the same NotFound text. A failed call never
            // gets here and keeps its own error.
            auto read = read_playlist_reply(reply, source, now_ms());
            if (!read)
                return std::unexpected(
                    SourceError{SourceErrorKind::NotFound, framework::i18n::tr("playlists.not_found")});
            return std::move(*read);
        });
}

Pending<void> WebPlugin::rename(std::string playlist_id, std::string name) const {
    // The flag covers rename and remove together: a script that offers only one of them gets
    // neither call from here.
    if (!capabilities().can_manage_playlists)
        return playlists_unsupported<void>();
    return call_page_edit(std::string(id()), page_expression("rename", {json::Value(std::move(playlist_id)),
                                                                        json::Value(std::move(name))}));
}

Pending<void> WebPlugin::remove(std::string playlist_id) const {
    if (!capabilities().can_manage_playlists)
        return playlists_unsupported<void>();
    return call_page_edit(std::string(id()), page_expression("remove", {json::Value(std::move(playlist_id))}));
}

// One script method serves both directions; the boolean tells the page whether to follow or
// unfollow.
Pending<void> WebPlugin::follow(std::string playlist_id, bool is_following) const {
    if (!capabilities().can_save_playlists)
        return playlists_unsupported<void>();
    return call_page_edit(std::string(id()),
                          page_expression("follow", {json::Value(std::move(playlist_id)), json::Value(is_following)}));
}

// Tracks go out in the form page_track_argument builds, with the service's own id in place of the
// prefixed one. The flag also requires the script to offer removal.
Pending<void> WebPlugin::addTo(std::string playlist_id, std::vector<Track> tracks) const {
    if (!capabilities().can_add_to_playlists)
        return playlists_unsupported<void>();
    return call_page_edit(std::string(id()),
                          page_expression("addTo", {json::Value(std::move(playlist_id)), tracks_argument(tracks)}));
}

Pending<void> WebPlugin::removeFrom(std::string playlist_id, std::vector<Track> tracks) const {
    if (!capabilities().can_add_to_playlists)
        return playlists_unsupported<void>();
    return call_page_edit(std::string(id()), page_expression("removeFrom", {json::Value(std::move(playlist_id)),
                                                                            tracks_argument(tracks)}));
}

// Copies the id and the name into strings the coroutine owns; the name is used for its error
// messages.
Pending<void> WebPlugin::sign_in() const {
    return run_sign_in(std::string(id()), std::string(name()));
}

// The stored account goes, the source's profile is cleared and its hidden page goes to the service's
// sign-out address, so the service does not stay signed in behind "Signed out".
Pending<void> WebPlugin::sign_out() const {
    // The store changes first and unconditionally, so the source shows as signed out even when
    // there is no web host or no app entry for the page steps below.
    set_web_account(id(), false, std::nullopt);
    if (const auto* app = webapp::find_web_app(id()); app && webapp::is_initialized()) {
        webapp::clear_webapp_profile(id());
        const auto entry = webapp::webapp_entry(id());
        entry.url.set(webapp::web_app_addresses(*app).sign_out_url);
    }
    // Already settled when returned: nothing here waits for the page to reach the sign-out
    // address.
    return settled<void>({});
}

// There is no address to hand out for a track; a web source is played through request() instead.
Pending<std::string> WebPlugin::resolve(Track) const {
    return not_supported<std::string>();
}

Pending<std::optional<PageState>> WebPlugin::request(PlaybackRequest request) const {
    // Looked up at each request, so installing or removing an implementation takes effect from the
    // next one.
    if (const auto found = implementations().find(id()); found != implementations().end())
        return found->second->request(std::move(request));
    return call_page<std::optional<PageState>>(
        std::string(id()), playback_expression(request),
        [](const json::Value& reply, const std::string&) { return read_page_state(reply); });
}

std::string playback_expression(const PlaybackRequest& request) {
    using Kind = PlaybackRequest::Kind;
    switch (request.kind) {
        case Kind::Load:
            return page_expression("load", {page_track_argument(request.track)});
        case Kind::Seek:
            return page_expression("seek", {json::Value(request.position_ms)});
        case Kind::Volume:
            // std::clamp lets NaN through, and JSON has no form for it, so values that are not
            // finite are replaced first. 1.7 gives 1.0, -0.2 gives 0.0 and NaN gives 1.0.
            return page_expression("volume", {json::Value(std::isfinite(request.value)
                                                              ? std::clamp(static_cast<double>(request.value), 0.0, 1.0)
                                                              : 1.0)});
        case Kind::Rate:
            // Negative rates are passed on, down to -8. Infinity becomes the normal rate 1.0, not
            // the upper limit 8.
            return page_expression("rate", {json::Value(std::isfinite(request.value)
                                                            ? std::clamp(static_cast<double>(request.value), -8.0, 8.0)
                                                            : 1.0)});
        case Kind::Pause:
        case Kind::Play:
        case Kind::State:
            break;
    }
    // Pause, play and state carry no argument, so the request's name alone forms the call; it has
    // to match the script's method name.
    return page_expression(playback_request_name(request.kind));
}

}  // namespace tolvex::plugins
