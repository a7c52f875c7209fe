#pragma once
// The font family of a skin text that is not drawn in a bitmap font: the family registered for one of the
// skin's TrueType fonts, the family behind a usual Windows font file stem (arial, verdanab, cour ...), or
// the "font" parameter as the skin wrote it; "Arial" when nothing better is known.
// Pure functions; engine thread (they read the object's parameters).

#include "wal/engine/core/gui_record.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvex::wal::views {

// The value of the last "color" parameter, or none.
[[nodiscard]] std::optional<std::string_view> param_color_text(const engine::ParamList& params);

[[nodiscard]] std::string default_font_family();

// Every trailing ".ttf" removed, then the stem looked up exactly (case-sensitive) in the table of the usual
// Windows font files.
[[nodiscard]] std::optional<std::string_view> face_for_font_name(std::string_view name);

// The mapped family, else the last "font" parameter as written, else the empty text.
[[nodiscard]] std::string font_family_text(std::optional<std::string_view> mapped, const engine::ParamList& params);

}  // namespace tolvex::wal::views
