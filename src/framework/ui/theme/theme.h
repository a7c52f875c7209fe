#pragma once
// Theme: the colour variables (each a light and a dark value) and number variables (radii in px, the
// "glow" switch) that styles look up by exact name. A lookup miss gives nothing, so callers apply their
// own fallbacks. Built from a theme's "cssVars" JSON text, or variable by variable.
// Plain value; any thread to build; installed on the engine thread (theme_state.h).

#include "framework/ui/theme/colour.h"

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace framework::ui {

// Caps for theme texts, which may come from outside (a shared theme): far above the 49 colours and five
// numbers of the built-in theme.
inline constexpr std::size_t MAX_THEME_TEXT_BYTES = 256 * 1024;
inline constexpr std::size_t MAX_THEME_VARIABLES = 1024;
inline constexpr std::size_t MAX_THEME_NAME_BYTES = 128;

class Theme {
public:
    Theme() = default;

    // {"cssVars": {"theme": {"radius": "12px", ...}, "light": {"name": "#rrggbb", ...}, "dark": {...}}}.
    // Numbers are "<n>px" or plain JSON numbers; colours "#rgb", "#rrggbb" or "#rrggbbaa". A name found in
    // only one of "light" and "dark" takes the same value for both. The error names the first fault; it is
    // a text because every fault is one of the text's and its readers can only report it.
    [[nodiscard]] static std::expected<Theme, std::string> from_css_vars(std::string_view text);

    std::optional<ThemeColor> colour(std::string_view name) const;
    std::optional<float> number(std::string_view name) const;

    // Adds or replaces a variable.
    void set_colour(std::string_view name, ThemeColor value);
    void set_colour(std::string_view name, Hsla light, Hsla dark) {
        set_colour(name, ThemeColor::from_hsla(light, dark));
    }
    void set_number(std::string_view name, float value);

    const std::vector<std::pair<std::string, ThemeColor>>& colours() const { return m_colours; }
    const std::vector<std::pair<std::string, float>>& numbers() const { return m_numbers; }

    bool operator==(const Theme&) const = default;

private:
    // Insertion order is kept (dumps read in the theme text's order); lookups are linear over about fifty
    // entries, which is faster than hashing short names.
    std::vector<std::pair<std::string, ThemeColor>> m_colours;
    std::vector<std::pair<std::string, float>> m_numbers;
};

}  // namespace framework::ui
