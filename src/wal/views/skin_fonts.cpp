/*
 * Chooses a font family name for text that is not drawn from a bitmap font. A font name loses its
 * ".ttf" endings and is matched against a table of file stems; when that finds nothing, the "font"
 * parameter is used as it stands and may be empty.
 */
#include "wal/views/skin_fonts.h"

#include "wal/engine/skin_objects/object_params.h"

#include <array>
#include <utility>

namespace tolvex::wal::views {

namespace {

// Bold and italic stems give the plain family, so the style they imply is lost here. The count
// must equal the number of rows: spare entries would be empty and match an empty name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 30> FACE_TABLE{{
    {"arial", "Arial"},
    {"ariali", "Arial"},
    {"arialbd", "Arial"},
    {"arialbi", "Arial"},
    {"times", "Times New Roman"},
    {"timesi", "Times New Roman"},
    {"timesbd", "Times New Roman"},
    {"timesbi", "Times New Roman"},
    {"cour", "Courier New"},
    {"couri", "Courier New"},
    {"courbd", "Courier New"},
    {"courbi", "Courier New"},
    {"comic", "Comic Sans MS"},
    {"comicbd", "Comic Sans MS"},
    {"lucon", "Lucida Console"},
    {"trebuc", "Trebuchet MS"},
    {"trebucbd", "Trebuchet MS"},
    {"trebucit", "Trebuchet MS"},
    {"trebucbi", "Trebuchet MS"},
    {"tahoma", "Tahoma"},
    {"tahomabd", "Tahoma"},
    {"verdana", "Verdana"},
    {"verdanab", "Verdana"},
    {"verdanai", "Verdana"},
    {"verdanaz", "Verdana"},
    {"georgia", "Georgia"},
    {"georgiab", "Georgia"},
    {"georgiai", "Georgia"},
    {"georgiaz", "Georgia"},
    {"impact", "Impact"},
}};

}  // namespace

std::optional<std::string_view> param_color_text(const engine::ParamList& params) {
    return engine::find_param_value("color", params);
}

std::string default_font_family() {
    return "Arial";
}

std::optional<std::string_view> face_for_font_name(std::string_view name) {
    // "verdanab.ttf.ttf" becomes "verdanab" and gives Verdana. The result points into the table,
    // so it outlives the name passed in.
    while (name.ends_with(".ttf"))
        name.remove_suffix(4);
    for (const auto& [stem, family] : FACE_TABLE) {
        if (stem == name)
            return family;
    }
    return std::nullopt;
}

std::string font_family_text(std::optional<std::string_view> mapped, const engine::ParamList& params) {
    if (mapped)
        return std::string(*mapped);
    return std::string(engine::find_param_value("font", params).value_or(""));
}

}  // namespace tolvex::wal::views
