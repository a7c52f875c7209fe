#include "persist/track_json.h"

#include <array>
#include <utility>

namespace tolvex {

namespace json = framework::json;

namespace {

using Form = json::Fields::Form;

constexpr std::string_view PLAYED_FROM_NAME = "internally tagged enum PlayedFrom";

constexpr std::array<json::Word<PlayedFrom::Kind>, 2> KIND_WORDS{{
    {"playlist", PlayedFrom::Kind::Playlist},
    {"remote", PlayedFrom::Kind::Remote},
}};

// The tag of a PlayedFrom is a plain string, compared exactly.
json::Result read_kind(const json::Value& value, PlayedFrom::Kind& out) {
    if (!value.is_string())
        return std::unexpected(json::invalid_type(value, "variant identifier"));
    const auto& word = value.get_ref<const std::string&>();
    for (const auto& entry : KIND_WORDS) {
        if (entry.word == word) {
            out = entry.value;
            return {};
        }
    }
    constexpr std::array<std::string_view, 2> words{"playlist", "remote"};
    return std::unexpected(json::unknown_variant(word, words));
}

}  // namespace

json::Result read_value(const json::Value& value, Track& out) {
    Track track;
    json::Fields fields(value, "struct Track", Form::ObjectOrArray);
    fields.required("id", track.id)
        .required("source", track.source)
        .required("title", track.title)
        .with_default("artist", track.artist)
        .with_default("album", track.album)
        .optional("duration_ms", track.duration_ms)
        .optional("artwork", track.artwork)
        .required("locator", track.locator)
        .with_default("added_ms", track.added_ms)
        .optional("entry", track.entry);
    return fields.finish_into(out, std::move(track));
}

json::Result read_value(const json::Value& value, Origin& out) {
    Origin origin;
    json::Fields fields(value, "struct Origin", Form::ObjectOrArray);
    fields.required("source", origin.source).required("id", origin.id);
    return fields.finish_into(out, std::move(origin));
}

json::Result read_value(const json::Value& value, Playlist& out) {
    Playlist playlist;
    json::Fields fields(value, "struct Playlist", Form::ObjectOrArray);
    fields.required("id", playlist.id)
        .required("name", playlist.name)
        .required("track_ids", playlist.track_ids)
        .with_default("created_ms", playlist.created_ms)
        .with_default("tracks", playlist.tracks)
        .optional("origin", playlist.origin);
    return fields.finish_into(out, std::move(playlist));
}

json::Result read_value(const json::Value& value, PlayedFrom& out) {
    if (!value.is_object())
        return std::unexpected(json::invalid_type(value, PLAYED_FROM_NAME));
    auto tag = value.find("kind");
    if (tag == value.end())
        return std::unexpected(json::missing_field("kind"));
    PlayedFrom from;
    auto kind = read_kind(*tag, from.kind);
    if (!kind)
        return kind;
    // The tag is one more member the variant's own form does not name, so Fields skips it.
    if (from.kind == PlayedFrom::Kind::Playlist) {
        json::Fields fields(value, "struct variant PlayedFrom::Playlist");
        fields.required("id", from.id).required("name", from.name);
        auto result = fields.finish();
        if (!result)
            return result;
    } else {
        json::Fields fields(value, "struct variant PlayedFrom::Remote");
        fields.required("source", from.source).required("id", from.id).required("name", from.name);
        auto result = fields.finish();
        if (!result)
            return result;
    }
    out = std::move(from);
    return {};
}

json::Result read_value(const json::Value& value, Play& out) {
    Play play;
    json::Fields fields(value, "struct Play", Form::ObjectOrArray);
    fields.required("key", play.key)
        .required("track", play.track)
        .required("at_ms", play.at_ms)
        .with_default("day_only", play.day_only)
        .with_default("in_app", play.in_app)
        .optional("source_ms", play.source_ms)
        .with_default("hidden", play.hidden)
        .optional("origin", play.origin);
    return fields.finish_into(out, std::move(play));
}

void write_value(json::Writer& writer, const Track& track) {
    writer.begin_object()
        .member("id", track.id)
        .member("source", track.source)
        .member("title", track.title)
        .member("artist", track.artist)
        .member("album", track.album)
        .member("duration_ms", track.duration_ms)
        .member("artwork", track.artwork)
        .member("locator", track.locator)
        .member("added_ms", track.added_ms);
    if (track.entry)
        writer.member("entry", *track.entry);
    writer.end_object();
}

void write_value(json::Writer& writer, const Origin& origin) {
    writer.begin_object().member("source", origin.source).member("id", origin.id).end_object();
}

void write_value(json::Writer& writer, const Playlist& playlist) {
    writer.begin_object()
        .member("id", playlist.id)
        .member("name", playlist.name)
        .member("track_ids", playlist.track_ids)
        .member("created_ms", playlist.created_ms)
        .member("tracks", playlist.tracks);
    if (playlist.origin)
        writer.member("origin", *playlist.origin);
    writer.end_object();
}

void write_value(json::Writer& writer, const PlayedFrom& from) {
    writer.begin_object().member("kind", json::word_of(from.kind, KIND_WORDS));
    if (from.kind == PlayedFrom::Kind::Remote)
        writer.member("source", from.source);
    writer.member("id", from.id).member("name", from.name).end_object();
}

void write_value(json::Writer& writer, const Play& play) {
    writer.begin_object()
        .member("key", play.key)
        .member("track", play.track)
        .member("at_ms", play.at_ms)
        .member("day_only", play.day_only)
        .member("in_app", play.in_app);
    if (play.source_ms)
        writer.member("source_ms", *play.source_ms);
    if (play.hidden)
        writer.member("hidden", true);
    if (play.origin)
        writer.member("origin", *play.origin);
    writer.end_object();
}

}  // namespace tolvex

namespace tolvex::persist {

namespace json = framework::json;

namespace {

template <class T>
std::expected<T, json::Error> read_one(const json::Value& value) {
    T record{};
    using framework::json::read_value;
    auto result = read_value(value, record);
    if (!result)
        return std::unexpected(result.error());
    return record;
}

}  // namespace

std::expected<std::vector<Track>, json::Error> parse_tracks(std::string_view text) {
    return read_stored<std::vector<Track>>(text);
}

std::expected<std::vector<Playlist>, json::Error> parse_playlists(std::string_view text) {
    return read_stored<std::vector<Playlist>>(text);
}

std::expected<std::vector<Play>, json::Error> parse_history(std::string_view text) {
    return read_stored<std::vector<Play>>(text);
}

std::expected<Track, json::Error> parse_track(const json::Value& value) {
    return read_one<Track>(value);
}

std::expected<std::optional<Origin>, json::Error> parse_origin(const json::Value& value) {
    return read_one<std::optional<Origin>>(value);
}

std::expected<std::optional<PlayedFrom>, json::Error> parse_played_from(const json::Value& value) {
    return read_one<std::optional<PlayedFrom>>(value);
}

std::string tracks_text(const std::vector<Track>& tracks) {
    // A track holds no float, so every track list has a JSON form.
    return write_stored(tracks).value();
}

void persist_save_tracks(std::string_view key, const std::vector<Track>& tracks) {
    persist_save(key, tracks);
}

}  // namespace tolvex::persist
