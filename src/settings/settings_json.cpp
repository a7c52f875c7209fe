/*
 * Converts the settings record to and from its JSON text. Each record type has one `fields`
 * template that names its keys and members once for both directions, so reader and writer cannot
 * drift apart. Enums go through word tables instead, which likewise serve both ways. The two
 * functions at the end handle whole texts and leave the work on them to the persist layer.
 */
#include "settings/settings_json.h"

#include "persist/persist.h"
#include "persist/theme_json.h"

#include <array>
#include <utility>

namespace tolvex::settings {

namespace json = framework::json;

namespace {

// These words are the stored form itself. Renaming one makes texts saved with the old word
// unreadable, unless the old word stays in the table as a further entry.
constexpr std::array<json::Word<PlayerMode>, 2> PLAYER_MODE_WORDS{{
    {"modern", PlayerMode::Modern},
    {"winamp", PlayerMode::Winamp},
}};

constexpr std::array<json::Word<Repeat>, 3> REPEAT_WORDS{{
    {"off", Repeat::Off},
    {"all", Repeat::All},
    {"one", Repeat::One},
}};

// The word "off" is in the repeat table too; the type of the value being read picks the table, so
// the two do not mix.
constexpr std::array<json::Word<VisMode>, 3> VIS_MODE_WORDS{{
    {"spectrum", VisMode::Spectrum},
    {"oscilloscope", VisMode::Oscilloscope},
    {"off", VisMode::Off},
}};

// In the order error texts list them; "orb" and "prism" were the aurora effect's earlier names, and the
// writer takes the first word of each effect, so they are read but never written.
constexpr std::array<json::Word<VisualEffect>, 11> VISUAL_EFFECT_WORDS{{
    {"bars", VisualEffect::Bars},
    {"scope", VisualEffect::Scope},
    {"radial", VisualEffect::Radial},
    {"nebula", VisualEffect::Nebula},
    {"waterfall", VisualEffect::Waterfall},
    {"aurora", VisualEffect::Aurora},
    {"orb", VisualEffect::Aurora},
    {"prism", VisualEffect::Aurora},
    {"warp", VisualEffect::Warp},
    {"ribbons", VisualEffect::Ribbons},
    {"horizon", VisualEffect::Horizon},
}};

}  // namespace

// Each record's members, in stored order, for its reader and its writer.

template <class Visitor, json::RecordOf<Settings> T>
void fields(Visitor& v, T& settings) {
    // A new setting needs a line here as well as in the struct; without it the field works in
    // memory but is back at its default after the next load. The array form finds values by
    // position, so moving a line would put the values of an already stored array into the wrong
    // members. The optional members keep their keys when empty, with null as the value.
    v.with_default("theme", settings.theme)
        .optional("language", settings.language, json::Absent::WrittenAsNull)
        .with_default("player_mode", settings.player_mode)
        .optional("active_skin", settings.active_skin, json::Absent::WrittenAsNull)
        .with_default("winamp_scale", settings.winamp_scale)
        .with_default("volume", settings.volume)
        .with_default("shuffle", settings.shuffle)
        .with_default("repeat", settings.repeat)
        .with_default("balance", settings.balance)
        .with_default("eq", settings.eq)
        .with_default("winamp", settings.winamp)
        .with_default("video_effect", settings.video_effect)
        .with_default("sidebar_collapsed", settings.sidebar_collapsed)
        .with_default("color_theme", settings.color_theme)
        .optional("custom_theme", settings.custom_theme, json::Absent::WrittenAsNull)
        .optional("custom_origin", settings.custom_origin, json::Absent::WrittenAsNull)
        .with_default("saved_themes", settings.saved_themes);
}

// The key "auto" is a C++ keyword and so cannot be the member's name as well.
template <class Visitor, json::RecordOf<Eq> T>
void fields(Visitor& v, T& eq) {
    v.with_default("enabled", eq.enabled)
        .with_default("auto", eq.is_auto)
        .with_default("preamp", eq.preamp)
        .with_default("bands", eq.bands);
}

// Keys left out keep the struct's initial values: {"vis":"off"} gives VisMode::Off with both show
// options true and playlist_rows 4.
template <class Visitor, json::RecordOf<WinampOptions> T>
void fields(Visitor& v, T& winamp) {
    v.with_default("show_eq", winamp.show_eq)
        .with_default("show_playlist", winamp.show_playlist)
        .with_default("main_shaded", winamp.main_shaded)
        .with_default("eq_shaded", winamp.eq_shaded)
        .with_default("playlist_shaded", winamp.playlist_shaded)
        .with_default("playlist_rows", winamp.playlist_rows)
        .with_default("time_remaining", winamp.time_remaining)
        .with_default("always_on_top", winamp.always_on_top)
        .with_default("vis", winamp.vis);
}

json::Result read_value(const json::Value& value, Settings& out) {
    return json::read_record(value, "struct Settings", out);
}

json::Result read_value(const json::Value& value, Eq& out) {
    return json::read_record(value, "struct Eq", out);
}

json::Result read_value(const json::Value& value, WinampOptions& out) {
    return json::read_record(value, "struct WinampOptions", out);
}

json::Result read_value(const json::Value& value, PlayerMode& out) {
    return json::read_enum(value, out, PLAYER_MODE_WORDS, "enum PlayerMode");
}

json::Result read_value(const json::Value& value, Repeat& out) {
    return json::read_enum(value, out, REPEAT_WORDS, "enum Repeat");
}

json::Result read_value(const json::Value& value, VisMode& out) {
    return json::read_enum(value, out, VIS_MODE_WORDS, "enum VisMode");
}

json::Result read_value(const json::Value& value, VisualEffect& out) {
    return json::read_enum(value, out, VISUAL_EFFECT_WORDS, "enum VisualEffect");
}

void write_value(json::Writer& writer, const Settings& settings) {
    json::write_record(writer, settings);
}

void write_value(json::Writer& writer, const Eq& eq) {
    json::write_record(writer, eq);
}

void write_value(json::Writer& writer, const WinampOptions& winamp) {
    json::write_record(writer, winamp);
}

// Every enumerator needs an entry in its table, since the word to write is looked up there by
// value.
void write_value(json::Writer& writer, PlayerMode mode) {
    writer.string(json::word_of(mode, PLAYER_MODE_WORDS));
}

void write_value(json::Writer& writer, Repeat repeat) {
    writer.string(json::word_of(repeat, REPEAT_WORDS));
}

void write_value(json::Writer& writer, VisMode vis) {
    writer.string(json::word_of(vis, VIS_MODE_WORDS));
}

// A text read with "prism" holds Aurora in memory, so its next save writes "aurora".
void write_value(json::Writer& writer, VisualEffect effect) {
    writer.string(json::word_of(effect, VISUAL_EFFECT_WORDS));
}

// Callers must be ready for the error: the settings overlay, for one, then notes no changes, or
// returns the kept settings as they were.
std::expected<std::string, json::Error> settings_text(const Settings& settings) {
    return persist::write_stored(settings);
}

// A failure comes back as the error and is not replaced by defaults here; that choice is the
// caller's. Missing keys are no failure, so "{}" gives the default record.
std::expected<Settings, json::Error> parse_settings(std::string_view text) {
    return persist::read_stored<Settings>(text);
}

}  // namespace tolvex::settings
