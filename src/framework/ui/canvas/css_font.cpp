/*
 * Parses a CSS font shorthand from left to right into a CssFont. parse_css_font cuts off one word
 * at a time and tries it first as a size; a word that is no size has to be one of the style,
 * variant, weight or stretch words that read_prefix_word knows. The first size ends that phase,
 * and the text after it goes to parse_families. A failure at any step gives nothing, so a
 * half-filled font never reaches the caller.
 */
#include "framework/ui/canvas/css_font.h"

#include "framework/ui/canvas/limits.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace framework::ui::canvas {

namespace {

// Relative lengths resolve against the medium size, as for an element with no font of its own.
constexpr float MEDIUM_PX = 16.0F;

std::string lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values other than EOF, so each byte is taken as an
    // unsigned char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Narrows the view without copying, so the result lives only as long as the caller's text.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The entire text has to be the number: "12px" stops at the p and gives nothing. from_chars also
// reads "inf" and "nan", which the isfinite test turns away.
std::optional<float> parse_number(std::string_view text) {
    float value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A font size: a length with a unit, a percentage or an absolute keyword. The line height after a
// slash is allowed and ignored.
std::optional<float> parse_size(std::string_view token) {
    if (const auto slash = token.find('/'); slash != std::string_view::npos)
        token = token.substr(0, slash);
    const std::string word = lower(token);
    struct Keyword {
        const char* name;
        float px;
    };
    static constexpr Keyword KEYWORDS[] = {{"xx-small", 9}, {"x-small", 10}, {"small", 13},    {"medium", 16},
                                           {"large", 18},   {"x-large", 24}, {"xx-large", 32}, {"xxx-large", 48}};
    for (const Keyword& keyword : KEYWORDS)
        if (word == keyword.name)
            return keyword.px;
    struct Unit {
        const char* suffix;
        float px;
    };
    // The first matching suffix decides, so "rem" must stand before "em": otherwise "2rem" would
    // be cut to "2r" and fail. Each factor converts to pixels: "12pt" is 12 * 4 / 3 = 16 and
    // "150%" is 150 * 0.16 = 24.
    static constexpr Unit UNITS[] = {{"px", 1.0F},          {"pt", 4.0F / 3.0F},   {"pc", 16.0F},
                                     {"rem", MEDIUM_PX},    {"em", MEDIUM_PX},     {"in", 96.0F},
                                     {"cm", 96.0F / 2.54F}, {"mm", 96.0F / 25.4F}, {"%", MEDIUM_PX / 100.0F}};
    for (const Unit& unit : UNITS) {
        const std::string_view suffix(unit.suffix);
        // The strict comparison keeps a bare unit such as "px" from counting as a size.
        if (word.size() > suffix.size() && word.ends_with(suffix)) {
            const auto number = parse_number(std::string_view(word).substr(0, word.size() - suffix.size()));
            if (!number || *number < 0.0F)
                return std::nullopt;
            return *number * unit.px;
        }
    }
    return std::nullopt;
}

// The words allowed before the size; false for anything else.
bool read_prefix_word(const std::string& word, CssFont& font) {
    if (word == "normal" || word == "small-caps")
        return true;
    if (word == "italic" || word == "oblique") {
        font.italic = true;
        return true;
    }
    if (word == "bold" || word == "bolder") {
        font.weight = 700;
        return true;
    }
    if (word == "lighter") {
        font.weight = 300;
        return true;
    }
    static constexpr const char* STRETCHES[] = {"ultra-condensed", "extra-condensed", "condensed",
                                                "semi-condensed",  "semi-expanded",   "expanded",
                                                "extra-expanded",  "ultra-expanded"};
    for (const char* stretch : STRETCHES)
        if (word == stretch)
            return true;
    // Fractions are rounded, so "450.5" gives 451. A later weight word replaces an earlier one.
    if (const auto number = parse_number(word); number && *number >= 1.0F && *number <= 1000.0F) {
        font.weight = static_cast<int>(std::lround(*number));
        return true;
    }
    return false;
}

// Keeps the order given. One empty name, as a trailing or doubled comma leaves, fails the whole
// list. Quotes come off only as a matching pair.
std::optional<std::vector<std::string>> parse_families(std::string_view text) {
    std::vector<std::string> families;
    while (true) {
        const auto comma = text.find(',');
        std::string_view part = trim(text.substr(0, comma));
        if (part.size() >= 2 && (part.front() == '"' || part.front() == '\'') && part.back() == part.front())
            part = part.substr(1, part.size() - 2);
        if (part.empty())
            return std::nullopt;
        families.emplace_back(part);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return families;
}

}  // namespace

std::optional<CssFont> parse_css_font(std::string_view text) {
    text = trim(text);
    if (text.empty() || text.size() > MAX_FONT_TEXT_BYTES)
        return std::nullopt;
    CssFont font;
    // Words up to the size, at most the four optional ones (style, variant, weight, stretch).
    for (int words = 0; words <= 4; ++words) {
        const auto end =
            std::find_if(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
        const std::string_view token(text.data(), static_cast<std::size_t>(end - text.begin()));
        if (token.empty() || end == text.end())
            return std::nullopt;  // a size and a family are required
        const std::string_view rest = trim(text.substr(token.size()));
        // A plain "600" has no unit, so it fails here and is then read as a weight.
        if (const auto size = parse_size(token)) {
            const auto families = parse_families(rest);
            if (!families)
                return std::nullopt;
            // "0px" is accepted and becomes 1 pixel.
            font.size_px = std::clamp(*size, 1.0F, MAX_FONT_SIZE_PX);
            font.families = *families;
            return font;
        }
        if (!read_prefix_word(lower(token), font))
            return std::nullopt;
        text = rest;
    }
    return std::nullopt;
}

}  // namespace framework::ui::canvas
