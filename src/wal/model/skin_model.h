#pragma once
// SkinModel: the merged definition of one modern skin (name, containers, scripts, bitmaps, fonts,
// colours, aliases, group definitions, XUI tags) over the built-in base, with the decoded images and the
// script and font files the loader keeps. Every map is ordered and keyed by ASCII lower-case ids, so the
// order of every walk over it is fixed. Filled on the loader's worker, then read-only and shared.

#include "wal/xml/xml_element.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::wal::model {

// A decoded or drawn picture: straight 8-bit RGBA, rows from the top.
struct SkinImage {
    std::vector<std::uint8_t> pixels;  // width × height × 4
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
using SkinImageRef = std::shared_ptr<const SkinImage>;
using SharedFileBytes = std::shared_ptr<const std::string>;

struct BitmapDef {
    std::string file;
    std::int32_t x = -1;
    std::int32_t y = -1;
    std::int32_t w = -1;
    std::int32_t h = -1;

    bool operator==(const BitmapDef&) const = default;
};

enum class FontKind : std::uint8_t { Bitmap, TrueType };

struct FontDef {
    FontKind kind = FontKind::TrueType;
    std::string file;  // for a bitmap font that names a bitmap: "id:" and the bitmap's id
    std::int32_t char_width = 0;
    std::int32_t char_height = 0;
    std::int32_t h_spacing = 0;
    std::int32_t v_spacing = 0;

    bool operator==(const FontDef&) const = default;
};

struct ScriptRef {
    std::string file;
    std::string param;

    bool operator==(const ScriptRef&) const = default;
};

template <typename T>
using IdMap = std::map<std::string, T, std::less<>>;

struct SkinModel {
    std::string name;
    std::vector<xml::XmlElement> containers;
    std::vector<ScriptRef> scripts;
    IdMap<BitmapDef> bitmaps;
    IdMap<FontDef> fonts;
    IdMap<std::string> colors;
    IdMap<std::string> aliases;
    IdMap<std::vector<xml::XmlElement>> groupdefs;
    // Where each definition of `groupdefs` stands in the skin's own text (1, 2, ... in the order met; 0
    // for the built-in ones), and beside `containers` where each of a container's layouts stands: a layout
    // uses the definitions written before it, as the skin's author saw them when writing it.
    IdMap<std::vector<std::uint32_t>> groupdef_places;
    std::vector<std::vector<std::uint32_t>> layout_places;
    std::uint32_t places_met = 0;
    IdMap<std::string> xuitags;
    // The ids of the skin's colour themes ("gammaset" elements), each once, in the order met.
    std::vector<std::string> color_themes;
    IdMap<SkinImageRef> images;
    IdMap<SharedFileBytes> font_files;
    IdMap<SharedFileBytes> files;
    SkinImageRef preview;
    bool has_standard_frame = false;
};

// The model as the engine and the page host hold it while the skin is shown.
using LoadedSkin = std::shared_ptr<const SkinModel>;

enum class Origin : std::uint8_t { Skin, Builtin };

// Merges one element (and, for the structural tags, its descendants) into the model.
void apply_skin_element(SkinModel& model, const xml::XmlElement& element, Origin origin);
void register_groupdef(SkinModel& model, const xml::XmlElement& element);

// The signed 32-bit value of the attribute, trimmed; 0 (attr_int) or -1 (attr_coord) when absent or not
// a plain decimal number in range.
[[nodiscard]] std::int32_t attr_int(const xml::XmlElement& element, std::string_view name);
[[nodiscard]] std::int32_t attr_coord(const xml::XmlElement& element, char letter);

struct PixelSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    bool operator==(const PixelSize&) const = default;
};

// The size of a bitmap id (cut to its rectangle) or of an image file the skin holds; none otherwise.
[[nodiscard]] std::optional<PixelSize> skin_bitmap_size(const SkinModel& model, std::string_view name);

// The bytes of a script or font file, found by its path or else by its file name alone; none otherwise.
[[nodiscard]] SharedFileBytes read_skin_file(const SkinModel& model, std::string_view reference);

}  // namespace tolvex::wal::model
