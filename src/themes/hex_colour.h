#pragma once
// Colour texts: reading the CSS hexadecimal colours that palettes hold, and writing a colour back as
// the upper-case text that the theme editor stores.
// Any thread; pure functions.

#include "themes/colour.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvex::themes {

// Reads a colour text: white space at both ends is ignored, then every leading "#"; what remains must
// be 3, 4, 6 or 8 hexadecimal digits of either case, read as CSS hex notation (the short forms double
// each digit; 3 and 6 digits are opaque). Anything else (an empty text, another digit count, any other
// character, colour names, functions) gives nothing. The bytes, divided by 255, are turned into HSL
// with to_hsla.
[[nodiscard]] std::optional<Hsla> parse_hex_colour(std::string_view text);

// parse_hex_colour, with FALLBACK_COLOUR (#7c3aed) for a text that does not read.
[[nodiscard]] Hsla parse_hex_colour_or_fallback(std::string_view text);

// "#RRGGBB" in upper-case digits, or "#RRGGBBAA" when the alpha byte is not 255. Each channel comes
// from to_rgba, times 255, rounded to the nearest whole number with halves away from zero.
[[nodiscard]] std::string hex_colour_text(Hsla colour);

}  // namespace tolvex::themes
