/*
 * Reads a theme from JSON text with a cssVars object and serves its colours and numbers by name.
 * The optional "theme" section supplies numbers, then "light" and "dark" each fill one half of the
 * colour pairs. The first fault ends the reading with a message, so a caller gets a complete theme
 * or none. Names are kept unique by the setters, which the lookups rely on.
 */
#include "framework/ui/theme/theme.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace framework::ui {

namespace {

using Json = nlohmann::json;

// Accepts a JSON number, or a string holding a plain number with an optional "px" suffix: "12px"
// gives 12.
std::optional<float> parse_number(const Json& value) {
    if (value.is_number()) {
        // A JSON number may be finite as a double and still beyond a float (1e64 would become infinity).
        const double number = value.get<double>();
        if (std::isfinite(number) && std::abs(number) <= std::numeric_limits<float>::max())
            return static_cast<float>(number);
        return std::nullopt;
    }
    if (!value.is_string())
        return std::nullopt;
    std::string_view text = value.get_ref<const std::string&>();
    if (text.ends_with("px"))
        text.remove_suffix(2);
    float number = 0;
    // The whole text must be used up: "1rem" stops at the r and "12 px" leaves a space, so both
    // are refused. from_chars also ignores the locale, so the decimal separator is always a point.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// The fault as from_css_vars gives it.
std::expected<void, std::string> read_colours(const Json& section, const char* which, Theme& theme, bool is_dark) {
    if (!section.is_object())
        return std::unexpected(std::string("cssVars.") + which + " is not an object");
    for (const auto& [name, value] : section.items()) {
        if (name.empty() || name.size() > MAX_THEME_NAME_BYTES)
            return std::unexpected(std::string("cssVars.") + which + " has a name that is empty or too long");
        if (theme.colours().size() >= MAX_THEME_VARIABLES)
            return std::unexpected("the theme has more than " + std::to_string(MAX_THEME_VARIABLES) + " colours");
        const auto colour = value.is_string() ? parse_hex_colour(value.get_ref<const std::string&>()) : std::nullopt;
        if (!colour)
            return std::unexpected(std::string("cssVars.") + which + "." + name + " is not a hexadecimal colour");
        // A name seen for the first time gets the colour in both halves, and a later section
        // replaces only its own. A name given only in light therefore shows the same colour in
        // dark, and the reverse holds too.
        ThemeColor pair = theme.colour(name).value_or(ThemeColor::same(*colour));
        (is_dark ? pair.dark : pair.light) = *colour;
        theme.set_colour(name, pair);
    }
    return {};
}

}  // namespace

std::expected<Theme, std::string> Theme::from_css_vars(std::string_view text) {
    // Checked before parsing, so oversized text costs no parse.
    if (text.size() > MAX_THEME_TEXT_BYTES)
        return std::unexpected("the theme text is larger than " + std::to_string(MAX_THEME_TEXT_BYTES) + " bytes");
    // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded())
        return std::unexpected(std::string("the theme text is not JSON"));
    // The order matters: operator[] on this non-const value would throw for a non-object such as
    // an array, and would insert a null for a missing key.
    if (!root.is_object() || !root.contains("cssVars") || !root["cssVars"].is_object())
        return std::unexpected(std::string("the theme text has no cssVars object"));
    const Json& vars = root["cssVars"];
    Theme theme;
    if (vars.contains("theme")) {
        const Json& numbers = vars["theme"];
        if (!numbers.is_object())
            return std::unexpected(std::string("cssVars.theme is not an object"));
        for (const auto& [name, value] : numbers.items()) {
            if (name.empty() || name.size() > MAX_THEME_NAME_BYTES || theme.numbers().size() >= MAX_THEME_VARIABLES)
                return std::unexpected(std::string("cssVars.theme has too many or badly named entries"));
            const auto number = parse_number(value);
            if (!number)
                return std::unexpected("cssVars.theme." + name + " is not a length in px");
            theme.set_number(name, *number);
        }
    }
    // Either section may be absent. Light comes first, so dark values land on pairs that light has
    // already made.
    for (const auto& [which, is_dark] : {std::pair{"light", false}, std::pair{"dark", true}}) {
        if (!vars.contains(which))
            continue;
        if (auto read = read_colours(vars[which], which, theme, is_dark); !read)
            return std::unexpected(read.error());
    }
    return theme;
}

// A linear scan with an exact, case-sensitive match; nothing is returned for an unknown name.
std::optional<ThemeColor> Theme::colour(std::string_view name) const {
    for (const auto& [key, value] : m_colours)
        if (key == name)
            return value;
    return std::nullopt;
}

std::optional<float> Theme::number(std::string_view name) const {
    for (const auto& [key, value] : m_numbers)
        if (key == name)
            return value;
    return std::nullopt;
}

// Replaces the value in place when the name exists, so each name has one entry and keeps its
// original position; otherwise appends.
void Theme::set_colour(std::string_view name, ThemeColor value) {
    for (auto& [key, existing] : m_colours)
        if (key == name) {
            existing = value;
            return;
        }
    m_colours.emplace_back(std::string(name), value);
}

// Follows the same replace-or-append rule as set_colour, in a separate list, so a number and a
// colour may share a name.
void Theme::set_number(std::string_view name, float value) {
    for (auto& [key, existing] : m_numbers)
        if (key == name) {
            existing = value;
            return;
        }
    m_numbers.emplace_back(std::string(name), value);
}

}  // namespace framework::ui
