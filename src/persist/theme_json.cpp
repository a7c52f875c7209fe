/*
 * Converts the theme records to and from JSON. Each record's keys stand once, in a `fields`
 * template that serves a reading and a writing visitor alike, so both directions share names and
 * order; read_value and write_value pass the record to the JSON library, which reaches `fields`
 * from there. The enums go through word tables, also shared by both directions. Tint is read
 * through read_tint, because it may be a word as well as a number. The functions in persist wrap
 * these overloads and turn an out-parameter result into a value or an error.
 */
#include "persist/theme_json.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

struct TintWord {
    std::string_view word;
    float tint;
};

// Tints were once stored as words; their exact words (case included) keep their values.
constexpr std::array<TintWord, 4> TINT_WORDS{{
    {"neutral", 0.0f},
    {"subtle", 0.3f},
    {"tinted", 0.5f},
    {"rich", 0.7f},
}};

}  // namespace

namespace tolvex::themes {

namespace json = framework::json;

namespace {

// Reader and writer share this table: renaming a word changes what is written and makes stored
// texts with the old word unreadable, and a new enumerator needs its own row.
constexpr std::array<json::Word<Corners>, 3> CORNER_WORDS{{
    {"sharp", Corners::Sharp},
    {"soft", Corners::Soft},
    {"round", Corners::Round},
}};

constexpr std::array<json::Word<Appearance>, 3> APPEARANCE_WORDS{{
    {"system", Appearance::System},
    {"light", Appearance::Light},
    {"dark", Appearance::Dark},
}};

// Fits read_tint to the out-parameter form that `fields` needs; `out` is assigned only on success.
json::Result read_tint_value(const json::Value& value, float& out) {
    auto tint = persist::read_tint(value);
    if (!tint)
        return std::unexpected(tint.error());
    out = *tint;
    return {};
}

}  // namespace

// Each record's members, in stored order, for its reader and its writer.

template <class Visitor, json::RecordOf<Palette> T>
void fields(Visitor& v, T& palette) {
    // A palette without a background image has no "backdrop" key at all, never null.
    v.with_default("accent", palette.accent)
        .with_default("gradient", palette.gradient)
        .with_default("surface", palette.surface)
        .with_default("tint", palette.tint, read_tint_value)
        .with_default("corners", palette.corners)
        .with_default("glow", palette.glow)
        .optional("backdrop", palette.backdrop, json::Absent::LeftOut);
}

template <class Visitor, json::RecordOf<Backdrop> T>
void fields(Visitor& v, T& backdrop) {
    // Neither key has a default: a backdrop without "opacity" fails, and the palette holding it
    // fails too.
    v.required("image", backdrop.image).required("opacity", backdrop.opacity);
}

template <class Visitor, json::RecordOf<Saved> T>
void fields(Visitor& v, T& saved) {
    // The "palette" key itself must be there, though the object under it may lack keys of its own.
    v.required("id", saved.id).required("name", saved.name).required("palette", saved.palette);
}

json::Result read_value(const json::Value& value, Palette& out) {
    return json::read_record(value, "struct Palette", out);
}

json::Result read_value(const json::Value& value, Backdrop& out) {
    return json::read_record(value, "struct Backdrop", out);
}

json::Result read_value(const json::Value& value, Saved& out) {
    return json::read_record(value, "struct Saved", out);
}

json::Result read_value(const json::Value& value, Corners& out) {
    return json::read_enum(value, out, CORNER_WORDS, "enum Corners");
}

json::Result read_value(const json::Value& value, Appearance& out) {
    return json::read_enum(value, out, APPEARANCE_WORDS, "enum Appearance");
}

void write_value(json::Writer& writer, const Palette& palette) {
    json::write_record(writer, palette);
}

void write_value(json::Writer& writer, const Backdrop& backdrop) {
    json::write_record(writer, backdrop);
}

void write_value(json::Writer& writer, const Saved& saved) {
    json::write_record(writer, saved);
}

void write_value(json::Writer& writer, Corners corners) {
    writer.string(json::word_of(corners, CORNER_WORDS));
}

void write_value(json::Writer& writer, Appearance appearance) {
    writer.string(json::word_of(appearance, APPEARANCE_WORDS));
}

}  // namespace tolvex::themes

namespace tolvex::persist {

namespace json = framework::json;

void write_palette(const themes::Palette& palette, json::Writer& writer) {
    write_value(writer, palette);
}

std::expected<themes::Palette, json::Error> read_palette(const json::Value& value) {
    themes::Palette palette;
    // The record starts default-built, so keys missing from `value` keep those defaults; on an
    // error the partly read palette is dropped.
    auto result = read_value(value, palette);
    if (!result)
        return std::unexpected(result.error());
    return palette;
}

std::expected<float, json::Error> read_tint(const json::Value& value) {
    if (value.is_number()) {
        // Clamped as a double first, so a number beyond the float range still lands on 0 or 1.
        double number = value.get<double>();
        return static_cast<float>(std::clamp(number, 0.0, 1.0));
    }
    if (value.is_string()) {
        const auto& word = value.get_ref<const std::string&>();
        for (const auto& entry : TINT_WORDS) {
            if (entry.word == word)
                return entry.tint;
        }
        // No error here, so one unknown word does not cost the rest of the stored value: "Rich"
        // equals no entry and reads as 0.3.
        return DEFAULT_TINT_WORD_VALUE;
    }
    return std::unexpected(json::Error{json::ErrorKind::Type, "data did not match any variant of untagged enum Kept"});
}

std::expected<std::vector<themes::Saved>, json::Error> read_saved_themes(const json::Value& value) {
    std::vector<themes::Saved> saved;
    using json::read_value;
    // The using declaration brings in the library's overloads, while the one for Saved is found
    // through its own namespace. An error drops the themes already read.
    auto result = read_value(value, saved);
    if (!result)
        return std::unexpected(result.error());
    return saved;
}

}  // namespace tolvex::persist
