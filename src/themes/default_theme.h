#pragma once
// The built-in default theme: the look of the interface when no palette applies, four radii and 49
// colour variables with a light and a dark value, read from the theme text compiled into the program
// (the same text the entry registers as the application's theme, so the two cannot drift apart).
// Any thread; default_theme() keeps one parsed copy per thread, shared by reference count.

#include "themes/colour.h"
#include "themes/resolved_theme.h"

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::themes {

struct ThemeVariable {
    std::string name;
    ColourPair value;
};

struct DefaultTheme {
    CornerRadii radii{12.0f, 8.0f, 18.0f, 24.0f};
    std::vector<ThemeVariable> variables;  // in the order of the text

    // The (light, dark) pair of the variable with exactly this name, or nothing.
    [[nodiscard]] std::optional<ColourPair> lookup(std::string_view name) const;
};

// The theme text exactly as compiled in: {"cssVars": {"theme": radii, "light": colours, "dark": colours}},
// pretty-printed with two-space indentation and a final line break.
[[nodiscard]] std::string_view default_theme_text();

// Reads a theme text of that layout. The radii are "<number>px"; "light" and "dark" must hold the same
// names in the same order, every value a hexadecimal colour. The error names what is wrong: a text, since
// the one text read is compiled in and a fault in it is a broken build that stops the program.
[[nodiscard]] std::expected<DefaultTheme, std::string> parse_default_theme(std::string_view text);

// The parsed built-in theme; every call on one thread returns the same record, parsed on the first
// call. A text that does not parse (only a broken build can cause it) stops the program with
// "theme.json parses".
[[nodiscard]] std::shared_ptr<const DefaultTheme> default_theme();

}  // namespace tolvex::themes
