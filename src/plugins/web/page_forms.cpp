/*
 * Turns the parsed JSON of a page's answer into typed records, and builds the one object that
 * travels the other way. The readers are layered: small helpers take single fields, the record
 * readers combine them, and read_list applies a record reader to a whole array. A missing or
 * mistyped optional field becomes empty, none or false, while a missing required one, such as a
 * track's id or title, drops that record. Errors are kept for a reply whose outer form is wrong
 * and for an opened playlist without a usable "meta". Nothing is remembered between calls, and the
 * current time comes in as now_ms.
 */
#include "plugins/web/page_forms.h"

#include "framework/core/utf8_prefix.h"
#include "plugins/links/link_lookup.h"

#include <algorithm>

namespace tolvex::plugins {

namespace json = framework::json;

namespace {

// Compares plain characters instead of calling std::isspace, so the locale plays no part and a
// byte of a multi-byte character, negative where char is signed, is simply not blank.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The result is a view into the caller's text and must not outlive it; a text of blanks alone ends
// empty.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The cast matters where char is signed: a byte such as 0xC3 would otherwise compare as negative
// and fail. Bytes above 0x7f therefore pass, while spaces, control characters and DEL refuse the
// whole id.
bool is_id_text(std::string_view id) {
    return !id.empty() && id.size() <= MAX_PAGE_ID_BYTES &&
           std::all_of(id.begin(), id.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20 && c != 0x7f; });
}

bool is_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Gives none for a missing key, a negative number, a fraction or a number in quotes: 180000 is
// taken, while -1, 180000.5 and "180000" are not. Callers check first that they hold an object.
std::optional<std::uint64_t> whole_number(const json::Value& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    // Unsigned values are taken first, so one above the signed 64-bit maximum never passes through
    // the signed read below.
    if (found->is_number_unsigned())
        return found->get<std::uint64_t>();
    if (found->is_number_integer() && found->get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(found->get<std::int64_t>());
    return std::nullopt;
}

// Only a JSON true counts; 1 or "true" reads as false.
bool flag(const json::Value& object, std::string_view key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

// `read` returns an optional record, and an empty one is left out without an error. The cap counts
// entries looked at, not records kept: of 2500 entries the first 2000 are read, and if 10 of those
// give nothing the result holds 1990.
template <class T, class Read>
std::expected<std::vector<T>, SourceError> read_list(const json::Value& reply, Read read) {
    if (!reply.is_array())
        return std::unexpected(SourceError{SourceErrorKind::Unreadable, "the page did not answer with a list"});
    std::vector<T> items;
    const std::size_t count = std::min(reply.size(), MAX_PAGE_LIST_ITEMS);
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        if (auto item = read(reply[i]))
            items.push_back(std::move(*item));
    return items;
}

}  // namespace

std::string page_text(const json::Value& object, std::string_view key) {
    if (!object.is_object())
        return {};
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return {};
    // Trimming comes before the cut so that leading blanks do not use up the byte limit. It is
    // repeated afterwards because the cut can fall just behind a blank inside the text.
    const std::string_view text = trimmed(found->get_ref<const std::string&>());
    return std::string(trimmed(framework::core::utf8_prefix(text, MAX_PAGE_TEXT_BYTES)));
}

// `kind` matters for Spotify alone. It shows in the locator but not in the id, so "abc" as a track
// and as an episode both get the id "spotify:abc". An unknown source gives none.
std::optional<WebTrackIds> web_track_ids(std::string_view source_id, std::string_view service_id,
                                         std::string_view kind) {
    if (!is_id_text(service_id))
        return std::nullopt;
    const std::string id(service_id);
    if (source_id == "youtube" || source_id == "applemusic")
        return WebTrackIds{std::string(source_id) + ":" + id, id};
    if (source_id == "soundcloud") {
        if (!is_digits(id))
            return std::nullopt;
        return WebTrackIds{"soundcloud:" + id, id};
    }
    if (source_id == "spotify") {
        if (kind != "track" && kind != "episode")
            return std::nullopt;
        return WebTrackIds{"spotify:" + id, "spotify:" + std::string(kind) + ":" + id};
    }
    return std::nullopt;
}

std::optional<Track> read_page_track(const json::Value& value, std::string_view source_id, std::uint64_t now_ms) {
    if (!value.is_object())
        return std::nullopt;
    // A missing kind and one that is not a string look the same here, and both count as a track.
    // Any other unknown kind drops a Spotify item in web_track_ids and changes nothing for the
    // other sources.
    std::string kind = page_text(value, "kind");
    if (kind.empty())
        kind = "track";
    const auto ids = web_track_ids(source_id, page_text(value, "id"), kind);
    if (!ids)
        return std::nullopt;
    Track track;
    track.id = ids->id;
    track.source = std::string(source_id);
    track.title = page_text(value, "title");
    if (track.title.empty())
        return std::nullopt;
    track.artist = page_text(value, "artist");
    track.album = page_text(value, "album");
    track.duration_ms = whole_number(value, "duration_ms");
    track.artwork = links::web_artwork_address(page_text(value, "artwork"));
    track.locator = ids->locator;
    track.added_ms = now_ms;
    if (std::string entry = page_text(value, "entry"); !entry.empty())
        track.entry = std::move(entry);
    return track;
}

// Only the id is required; a playlist without a name is still returned, with an empty one. The id
// stays as the service gave it, without the source prefix that track ids get.
std::optional<RemotePlaylistInfo> read_playlist_info(const json::Value& value, std::string_view source_id) {
    if (!value.is_object())
        return std::nullopt;
    RemotePlaylistInfo info;
    info.id = page_text(value, "id");
    if (!is_id_text(info.id))
        return std::nullopt;
    info.source = std::string(source_id);
    info.name = page_text(value, "name");
    info.description = page_text(value, "description");
    info.owner = page_text(value, "owner");
    info.cover = links::web_artwork_address(page_text(value, "cover"));
    info.count = whole_number(value, "count");
    info.editable = flag(value, "editable");
    info.owned = flag(value, "owned");
    info.saved = flag(value, "saved");
    info.fixed = flag(value, "fixed");
    return info;
}

std::optional<HistoryItem> read_history_item(const json::Value& value, std::string_view source_id,
                                             std::uint64_t now_ms) {
    if (!value.is_object())
        return std::nullopt;
    const auto track = value.find("track");
    if (track == value.end())
        return std::nullopt;
    auto read = read_page_track(*track, source_id, now_ms);
    const auto played = whole_number(value, "played_ms");
    // Tests whether a played time is present, not its value, so a played_ms of 0 is kept.
    if (!read || !played)
        return std::nullopt;
    return HistoryItem{std::move(*read), *played, flag(value, "day_only")};
}

// The same now_ms goes to each entry, so all tracks of one reply share their added_ms.
std::expected<std::vector<Track>, SourceError> read_page_tracks(const json::Value& reply, std::string_view source_id,
                                                                std::uint64_t now_ms) {
    return read_list<Track>(reply, [&](const json::Value& v) { return read_page_track(v, source_id, now_ms); });
}

std::expected<std::vector<RemotePlaylistInfo>, SourceError> read_playlist_infos(const json::Value& reply,
                                                                                std::string_view source_id) {
    return read_list<RemotePlaylistInfo>(reply, [&](const json::Value& v) { return read_playlist_info(v, source_id); });
}

std::expected<std::vector<Shelf>, SourceError> read_shelves(const json::Value& reply, std::string_view source_id) {
    return read_list<Shelf>(reply, [&](const json::Value& v) -> std::optional<Shelf> {
        if (!v.is_object())
            return std::nullopt;
        Shelf shelf{page_text(v, "title"), {}};
        // A missing or malformed "playlists" leaves the shelf in place with an empty list; the
        // inner error is dropped so that one bad shelf does not fail the others.
        if (const auto found = v.find("playlists"); found != v.end())
            if (auto playlists = read_playlist_infos(*found, source_id))
                shelf.playlists = std::move(*playlists);
        return shelf;
    });
}

std::expected<std::vector<HistoryItem>, SourceError> read_history_items(const json::Value& reply,
                                                                        std::string_view source_id,
                                                                        std::uint64_t now_ms) {
    return read_list<HistoryItem>(reply, [&](const json::Value& v) { return read_history_item(v, source_id, now_ms); });
}

std::expected<RemotePlaylist, PlaylistReplyError> read_playlist_reply(const json::Value& reply,
                                                                      std::string_view source_id,
                                                                      std::uint64_t now_ms) {
    if (!reply.is_object())
        return std::unexpected(PlaylistReplyError::NotAnObject);
    const auto meta = reply.find("meta");
    // The end check comes first, so a missing "meta" is never dereferenced.
    auto info = meta == reply.end() ? std::nullopt : read_playlist_info(*meta, source_id);
    if (!info)
        return std::unexpected(PlaylistReplyError::NoMeta);
    RemotePlaylist playlist{std::move(*info), {}};
    // Missing or malformed tracks give an opened playlist with no tracks, which the caller cannot
    // tell from one that is really empty.
    if (const auto tracks = reply.find("tracks"); tracks != reply.end())
        if (auto read = read_page_tracks(*tracks, source_id, now_ms))
            playlist.tracks = std::move(*read);
    return playlist;
}

// Two layers carry the answer: the outer one says whether the reply was readable, the inner one
// whether there was anything to report. An unknown duration stays none, while an unknown position
// becomes 0.
std::expected<std::optional<PageState>, SourceError> read_page_state(const json::Value& reply) {
    if (reply.is_null())
        return std::optional<PageState>{};
    if (!reply.is_object())
        return std::unexpected(SourceError{SourceErrorKind::Unreadable, "the page's state is not an object"});
    PageState state;
    state.duration_ms = whole_number(reply, "duration_ms");
    state.position_ms = whole_number(reply, "position_ms").value_or(0);
    state.playing = flag(reply, "playing");
    state.ended = flag(reply, "ended");
    return std::optional<PageState>(state);
}

// Undoes the prefix web_track_ids added: source "soundcloud" with id "soundcloud:123" gives "123".
// An id without its source's prefix goes out unchanged.
json::Value page_track_argument(const Track& track) {
    const std::string prefix = track.source + ":";
    const std::string service_id = track.id.starts_with(prefix) ? track.id.substr(prefix.size()) : track.id;
    return json::Value{
        {"id", service_id}, {"locator", track.locator}, {"title", track.title}, {"artist", track.artist}};
}

}  // namespace tolvex::plugins
