#pragma once
// Drawing the program's 66 built-in icons (icon_set.h), each on a 24 × 24 grid with 2-unit round strokes
// in the current text colour (a few fill some shapes with it). Icons are always drawn from the
// compiled-in table, never loaded from a file.
// Engine thread for the elements; the texts and names are plain constants (any thread).

#include "framework/ui/element/element.h"
#include "kit/controls/icon_set.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::kit {

// The start tag every icon document begins with; the fragment follows it directly, then "</svg>".
inline constexpr std::string_view ICON_SVG_OPEN =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)";
inline constexpr std::string_view ICON_SVG_CLOSE = "</svg>";

// The icon of a number (a table row in a test, a number read from outside), or nothing above 65.
std::optional<Icon> icon_from_number(std::uint8_t number);
// The enumerator's name without the type ("Play", "HeartFilled"), for dumps and tests.
std::string_view icon_name(Icon icon);

// The SVG child elements that draw the icon (its entry of the icon table).
std::string_view icon_fragment(Icon icon);
// The complete SVG document of the icon: the start tag, the fragment and the closing tag.
std::string icon_svg(Icon icon);

// An element that shows the icon `size` px wide and high and never shrinks in a crowded row. It takes
// the inherited text colour; set a colour on it or an ancestor to recolour it.
framework::ui::Element icon_element(Icon icon, float size);

}  // namespace tolvex::kit
