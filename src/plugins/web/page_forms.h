#pragma once
// The JSON forms a web source's page script answers with, read into the program's records. The page
// runs a third party's code, so every reply is untrusted: lists are capped in length, texts trimmed and
// capped, numbers taken only as non-negative integers, artwork only as an http(s) address with a host,
// and an entry that gives no record is skipped rather than failing the list.
// Forms: a track {"id", "title", "artist", "album", "duration_ms", "artwork", "entry", "kind"}, whose
// service id becomes the program's id and locator as a pasted link of that service would ("youtube:" +
// video id and the bare id; "soundcloud:" + track number and the number; "spotify:" + id and
// "spotify:track:" + id, or "spotify:episode:" for kind "episode"; "applemusic:" + id and the id); a
// history item {"track", "played_ms", "day_only"}; a playlist summary {"id", "name", "description",
// "owner", "cover", "count", "editable", "owned", "saved", "fixed"}; a shelf {"title", "playlists"}; an
// opened playlist {"meta", "tracks"}; a page state {"duration_ms", "position_ms", "playing", "ended"}.
// Pure functions; any thread.

#include "framework/json/error.h"
#include "persist/track.h"
#include "plugins/source/catalogue_types.h"
#include "plugins/source/playback_request.h"
#include "plugins/source/source_error.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::plugins {

// At most this many entries of any list a page answers are read.
inline constexpr std::size_t MAX_PAGE_LIST_ITEMS = 2000;
// A text of a page's answer is cut to this many bytes (at a character's start); an id longer than
// MAX_PAGE_ID_BYTES gives no record.
inline constexpr std::size_t MAX_PAGE_TEXT_BYTES = 1024;
inline constexpr std::size_t MAX_PAGE_ID_BYTES = 256;

// The text at `key`: trimmed and capped; empty when missing or not a string.
[[nodiscard]] std::string page_text(const framework::json::Value& object, std::string_view key);

// The program's id and locator of a service's item (none for an id the service does not use).
struct WebTrackIds {
    std::string id;
    std::string locator;

    bool operator==(const WebTrackIds&) const = default;
};
[[nodiscard]] std::optional<WebTrackIds> web_track_ids(std::string_view source_id, std::string_view service_id,
                                                       std::string_view kind = "track");

[[nodiscard]] std::optional<Track> read_page_track(const framework::json::Value& value, std::string_view source_id,
                                                   std::uint64_t now_ms);
[[nodiscard]] std::optional<RemotePlaylistInfo> read_playlist_info(const framework::json::Value& value,
                                                                   std::string_view source_id);
[[nodiscard]] std::optional<HistoryItem> read_history_item(const framework::json::Value& value,
                                                           std::string_view source_id, std::uint64_t now_ms);

// Lists: the reply must be an array; the error (kind Unreadable) says what came instead.
[[nodiscard]] std::expected<std::vector<Track>, SourceError> read_page_tracks(const framework::json::Value& reply,
                                                                              std::string_view source_id,
                                                                              std::uint64_t now_ms);
[[nodiscard]] std::expected<std::vector<RemotePlaylistInfo>, SourceError> read_playlist_infos(
    const framework::json::Value& reply, std::string_view source_id);
[[nodiscard]] std::expected<std::vector<Shelf>, SourceError> read_shelves(const framework::json::Value& reply,
                                                                          std::string_view source_id);
[[nodiscard]] std::expected<std::vector<HistoryItem>, SourceError> read_history_items(
    const framework::json::Value& reply, std::string_view source_id, std::uint64_t now_ms);

enum class PlaylistReplyError : std::uint8_t { NotAnObject, NoMeta };
// An opened playlist: "meta" must give a summary.
[[nodiscard]] std::expected<RemotePlaylist, PlaylistReplyError> read_playlist_reply(const framework::json::Value& reply,
                                                                                    std::string_view source_id,
                                                                                    std::uint64_t now_ms);

// A page state; none for null (the page has nothing to report), an error for any other form.
[[nodiscard]] std::expected<std::optional<PageState>, SourceError> read_page_state(const framework::json::Value& reply);

// The track as the page's load() takes it: {"id": the service's id, "locator", "title", "artist"}.
[[nodiscard]] framework::json::Value page_track_argument(const Track& track);

}  // namespace tolvex::plugins
