#pragma once
// The stored JSON forms of Track, Origin, Playlist, PlayedFrom and Play: the library, the found local
// files, the playlists and the history are each one array of these under one key. Readers take members in
// any order, skip members they do not know, refuse a member given twice, fill the documented defaults and
// refuse anything else, so a stored value is read whole or not at all; writers lay members out in one fixed
// order, writing some absent values as null and leaving others out, as each record's form fixes.
// Any thread: pure conversions (persist_save_tracks, like every save, runs on the engine thread).

#include "framework/json/json.h"
#include "persist/persist.h"
#include "persist/track.h"

#include <expected>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvex {

// Record readers and writers, found by argument-dependent lookup from framework::json and persist.
// A record also reads from an array of its member values in member order (defaults for values missing at
// the end); the writers never produce that form. PlayedFrom reads from its tagged object only.
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Track& out);
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Origin& out);
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Playlist& out);
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, PlayedFrom& out);
[[nodiscard]] framework::json::Result read_value(const framework::json::Value& value, Play& out);

// `duration_ms` and `artwork` as null when absent, `entry` left out when absent.
void write_value(framework::json::Writer& writer, const Track& track);
void write_value(framework::json::Writer& writer, const Origin& origin);
// `origin` left out when absent.
void write_value(framework::json::Writer& writer, const Playlist& playlist);
// `kind` first, then the variant's members.
void write_value(framework::json::Writer& writer, const PlayedFrom& from);
// `source_ms` and `origin` left out when absent, `hidden` written only when true.
void write_value(framework::json::Writer& writer, const Play& play);

}  // namespace tolvex

namespace tolvex::persist {

inline constexpr std::string_view LIBRARY_KEY = "tolvex.library";
inline constexpr std::string_view LOCAL_FOUND_KEY = "tolvex.local.found";
inline constexpr std::string_view PLAYLISTS_KEY = "tolvex.playlists";
inline constexpr std::string_view HISTORY_KEY = "tolvex.history";

// A stored track list is read straight from its text where it has the form the program writes.
template <>
struct StoredForm<std::vector<Track>> {
    static framework::json::ParseOptions parse_options() { return {}; }
    static std::optional<std::vector<Track>> read_direct(std::string_view text);
};

// Readers of one stored array (the whole text) and of single values.
[[nodiscard]] std::expected<std::vector<Track>, framework::json::Error> parse_tracks(std::string_view text);
[[nodiscard]] std::expected<std::vector<Playlist>, framework::json::Error> parse_playlists(std::string_view text);
[[nodiscard]] std::expected<std::vector<Play>, framework::json::Error> parse_history(std::string_view text);
[[nodiscard]] std::expected<Track, framework::json::Error> parse_track(const framework::json::Value& value);
// Null gives none; an object gives the record; anything else is an error.
[[nodiscard]] std::expected<std::optional<Origin>, framework::json::Error> parse_origin(
    const framework::json::Value& value);
[[nodiscard]] std::expected<std::optional<PlayedFrom>, framework::json::Error> parse_played_from(
    const framework::json::Value& value);

// The writer of a whole stored track list ("[]" when empty), and its save under `key`.
[[nodiscard]] std::string tracks_text(const std::vector<Track>& tracks);
void persist_save_tracks(std::string_view key, const std::vector<Track>& tracks);

}  // namespace tolvex::persist
