/*
 * Converts tracks, playlists, history entries and their origins to and from JSON. Most records
 * list their members once in a `fields` template, which read_record and write_record both use, so
 * names and order agree in both directions. PlayedFrom is handled by hand, because its "kind" tag
 * decides which members the object has. The functions in persist sit on top: those taking text go
 * through the stored-form layer, those taking a JSON value go through read_one.
 */
#include "persist/track_json.h"

#include "persist/track_list_reader.h"

#include <array>
#include <utility>

namespace tolvex {

namespace json = framework::json;

namespace {

constexpr std::string_view PLAYED_FROM_NAME = "internally tagged enum PlayedFrom";

constexpr std::array<json::Word<PlayedFrom::Kind>, 2> KIND_WORDS{{
    {"playlist", PlayedFrom::Kind::Playlist},
    {"remote", PlayedFrom::Kind::Remote},
}};

// The tag of a PlayedFrom is a plain string, compared exactly.
json::Result read_kind(const json::Value& value, PlayedFrom::Kind& out) {
    // A tag of another type, such as a number or null, is reported as a wrong type; a string that
    // matches no kind is reported below as an unknown variant.
    if (!value.is_string())
        return std::unexpected(json::invalid_type(value, "variant identifier"));
    const auto& word = value.get_ref<const std::string&>();
    for (const auto& entry : KIND_WORDS) {
        if (entry.word == word) {
            out = entry.value;
            return {};
        }
    }
    // Serves only the error, which lists the accepted words. It repeats the words of KIND_WORDS,
    // so a new kind has to be added in both places.
    constexpr std::array<std::string_view, 2> words{"playlist", "remote"};
    return std::unexpected(json::unknown_variant(word, words));
}

}  // namespace

// Each record's members, in stored order, for its reader and its writer (outside the unnamed namespace:
// read_record and write_record find them by argument-dependent lookup).

template <class Visitor, json::RecordOf<Track> T>
void fields(Visitor& v, T& track) {
    // A track without id, source, title or locator fails to read. The optional members differ when
    // empty: a track with no duration is written with "duration_ms" as null, while one with no
    // entry has no "entry" key at all. Reordering these calls changes the written text.
    v.required("id", track.id)
        .required("source", track.source)
        .required("title", track.title)
        .with_default("artist", track.artist)
        .with_default("album", track.album)
        .optional("duration_ms", track.duration_ms, json::Absent::WrittenAsNull)
        .optional("artwork", track.artwork, json::Absent::WrittenAsNull)
        .required("locator", track.locator)
        .with_default("added_ms", track.added_ms)
        .optional("entry", track.entry, json::Absent::LeftOut);
}

template <class Visitor, json::RecordOf<Origin> T>
void fields(Visitor& v, T& origin) {
    v.required("source", origin.source).required("id", origin.id);
}

template <class Visitor, json::RecordOf<Playlist> T>
void fields(Visitor& v, T& playlist) {
    // The embedded tracks are read by Track's own rules, so a record there without a locator fails
    // the playlist as well.
    v.required("id", playlist.id)
        .required("name", playlist.name)
        .required("track_ids", playlist.track_ids)
        .with_default("created_ms", playlist.created_ms)
        .with_default("tracks", playlist.tracks)
        .optional("origin", playlist.origin, json::Absent::LeftOut);
}

// The members of the variant named by `kind`, which the tagged form holds beside them.
template <class Visitor, json::RecordOf<PlayedFrom> T>
void fields(Visitor& v, T& from) {
    // `kind` must be set before this runs: read_value takes it from the tag first, and write_value
    // gets it with the record. A `source` held by a Kind::Playlist value is not written.
    if (from.kind == PlayedFrom::Kind::Remote)
        v.required("source", from.source);
    v.required("id", from.id).required("name", from.name);
}

template <class Visitor, json::RecordOf<Play> T>
void fields(Visitor& v, T& play) {
    // An entry without key, track or at_ms fails to read; day_only and in_app may be missing and
    // then take their defaults.
    v.required("key", play.key)
        .required("track", play.track)
        .required("at_ms", play.at_ms)
        .with_default("day_only", play.day_only)
        .with_default("in_app", play.in_app)
        .optional("source_ms", play.source_ms, json::Absent::LeftOut)
        .flag("hidden", play.hidden)
        .optional("origin", play.origin, json::Absent::LeftOut);
}

json::Result read_value(const json::Value& value, Track& out) {
    return json::read_record(value, "struct Track", out);
}

json::Result read_value(const json::Value& value, Origin& out) {
    return json::read_record(value, "struct Origin", out);
}

json::Result read_value(const json::Value& value, Playlist& out) {
    return json::read_record(value, "struct Playlist", out);
}

// Finds the tag by name before any other member, so its place in the object does not matter:
// {"name":"Mix","id":"7","kind":"playlist"} reads as well as the written order. Only an object is
// accepted, since the tag needs a key.
json::Result read_value(const json::Value& value, PlayedFrom& out) {
    if (!value.is_object())
        return std::unexpected(json::invalid_type(value, PLAYED_FROM_NAME));
    auto tag = value.find("kind");
    if (tag == value.end())
        return std::unexpected(json::missing_field("kind"));
    // Filled apart from `out`, so an early return for a bad tag leaves the caller's value
    // untouched.
    PlayedFrom from;
    auto kind = read_kind(*tag, from.kind);
    if (!kind)
        return kind;
    // The tag is one more member the variant's own form does not name, so Fields skips it.
    json::Fields members(value, from.kind == PlayedFrom::Kind::Playlist ? "struct variant PlayedFrom::Playlist"
                                                                        : "struct variant PlayedFrom::Remote");
    json::RecordReader reader(members);
    fields(reader, from);
    // The member reads above are not checked one by one; whether they succeeded comes back from
    // here, and `from` is handed over with it.
    return members.finish_into(out, std::move(from));
}

json::Result read_value(const json::Value& value, Play& out) {
    return json::read_record(value, "struct Play", out);
}

void write_value(json::Writer& writer, const Track& track) {
    json::write_record(writer, track);
}

void write_value(json::Writer& writer, const Origin& origin) {
    json::write_record(writer, origin);
}

void write_value(json::Writer& writer, const Playlist& playlist) {
    json::write_record(writer, playlist);
}

void write_value(json::Writer& writer, const PlayedFrom& from) {
    // The tag goes first and the members follow in the same object, which is why write_record is
    // not used here. A remote origin gives "kind", "source", "id", "name"; a playlist gives
    // "kind", "id", "name".
    writer.begin_object().member("kind", json::word_of(from.kind, KIND_WORDS));
    json::RecordWriter members(writer);
    fields(members, from);
    writer.end_object();
}

void write_value(json::Writer& writer, const Play& play) {
    json::write_record(writer, play);
}

}  // namespace tolvex

namespace tolvex::persist {

namespace json = framework::json;

namespace {

// Turns the out-parameter readers into a returned value or error. The using declaration adds the
// library's overloads, which the std::optional types need, to those found through the record's
// namespace, so one template serves both plain and optional records.
template <class T>
std::expected<T, json::Error> read_one(const json::Value& value) {
    // Value-initialized, so an optional type starts out empty.
    T record{};
    using framework::json::read_value;
    auto result = read_value(value, record);
    if (!result)
        return std::unexpected(result.error());
    return record;
}

}  // namespace

// Gives the stored-form layer a reader that works on the track list's text itself.
std::optional<std::vector<Track>> StoredForm<std::vector<Track>>::read_direct(std::string_view text) {
    return read_track_list_direct(text);
}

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

// Two layers to check: the expected tells whether the read failed, the optional inside tells
// whether there is an origin. A successful result can still hold nothing.
std::expected<std::optional<Origin>, json::Error> parse_origin(const json::Value& value) {
    return read_one<std::optional<Origin>>(value);
}

std::expected<std::optional<PlayedFrom>, json::Error> parse_played_from(const json::Value& value) {
    return read_one<std::optional<PlayedFrom>>(value);
}

// value() throws when there is no text, so this relies on Track's members: giving Track a float
// member would mean handling that failure here.
std::string tracks_text(const std::vector<Track>& tracks) {
    // A track holds no float, so every track list has a JSON form.
    return write_stored(tracks).value();
}

void persist_save_tracks(std::string_view key, const std::vector<Track>& tracks) {
    persist_save(key, tracks);
}

}  // namespace tolvex::persist
