#pragma once
// CSS declarations to LayoutStyle: the property names and value forms of the flex layout vocabulary
// (lengths in px or %, auto, keywords), as written in a style attribute or a JSON layout tree.
// Values come from outside: anything outside the vocabulary is an error naming the property, never a guess.
// Pure functions; any thread.

#include "framework/ui/layout/layout_style.h"

#include <expected>
#include <string>
#include <string_view>

namespace framework::ui::layout {

// Lengths beyond this many px are refused: no interface needs them, and they would only feed
// overflowing sums into layout.
inline constexpr float MAX_CSS_LENGTH = 1'000'000.0f;

// The text settings that travel with the layout style (inherited by children, used by text measurers).
struct TextStyle {
    float font_size = 16;  // CSS's initial "medium"
};

// Applies one declaration. `value` is the text after the colon ("10px", "50%", "auto", "space-between",
// "1 1 0%"). Shorthands: padding, margin, border-width, inset (1 to 4 values), gap (1 or 2), flex. The
// errors here are texts: each is a fault of the declaration, which the tree's reader can only pass on.
[[nodiscard]] std::expected<void, std::string> apply_css_property(LayoutStyle& style, TextStyle& text,
                                                                  std::string_view name, std::string_view value);

// "12px", "12", "-3.5px" (px), "50%" (percent) or "auto". The error is a text, a fault of the
// declaration as above.
[[nodiscard]] std::expected<Length, std::string> parse_css_length(std::string_view text);

}  // namespace framework::ui::layout
