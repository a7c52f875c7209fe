/*
 * Turns one CSS declaration, a property name and its value text, into writes on the layout or text
 * style. apply_css_property() trims the value, finds the branch for the name, and hands the text
 * to a keyword table, a number or length parser, or a shorthand helper that splits it into words.
 * The helpers signal a bad word with an empty optional, and the branch turns that into an error
 * naming the property and the whole value. Values are parsed and checked before anything is
 * assigned, so a refused declaration leaves both styles as they were.
 */
#include "framework/ui/layout/css_properties.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace framework::ui::layout {

namespace {

// A declaration's fault, as the header's functions give it.
using Result = std::expected<void, std::string>;

// Gives a view into the caller's characters, not a copy, so the result lives only as long as the
// source text. Blank input gives an empty view.
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Runs of whitespace count as one separator and the ends are ignored, so " 1px  2px " gives two
// words and blank text gives none. The words are views into `text`.
std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t position = 0;
    while (position < text.size()) {
        const auto start = text.find_first_not_of(" \t\r\n", position);
        if (start == std::string_view::npos)
            break;
        auto end = text.find_first_of(" \t\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        words.push_back(text.substr(start, end - start));
        position = end;
    }
    return words;
}

// The whole text must be one finite number. std::from_chars stops at the first character it cannot
// use, so "12px" leaves `end` short of the text's end and is refused; callers strip units first.
// It does not accept a leading plus sign, which is why that is removed beforehand, and it does
// read "inf" and "nan", which the isfinite test turns away.
std::optional<float> parse_number(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string bad_value(std::string_view name, std::string_view value) {
    return "property \"" + std::string(name) + "\": unsupported value \"" + std::string(value) + "\"";
}

// Matching is exact and case-sensitive, so "Flex" is not "flex". Callers trim the value first.
template <class Enum, std::size_t N>
std::optional<Enum> keyword(std::string_view value, const std::array<std::pair<std::string_view, Enum>, N>& table) {
    for (const auto& [name, result] : table) {
        if (value == name)
            return result;
    }
    return std::nullopt;
}

// Assigns the table's value for the keyword, or fails with the property's error.
template <class Enum, std::size_t N>
Result apply_keyword(Enum& target, std::string_view name, std::string_view value,
                     const std::array<std::pair<std::string_view, Enum>, N>& table) {
    const auto found = keyword(value, table);
    if (!found)
        return std::unexpected(bad_value(name, value));
    target = *found;
    return {};
}

// The array's count must match its rows. A surplus slot would be filled with an empty name and the
// enum's zero value, and an empty declaration would then match it. The same holds for the tables
// below.
constexpr std::array<std::pair<std::string_view, Display>, 2> DISPLAY_KEYWORDS{{
    {"flex", Display::Flex},
    {"none", Display::None},
}};

constexpr std::array<std::pair<std::string_view, Position>, 2> POSITION_KEYWORDS{{
    {"relative", Position::Relative},
    {"absolute", Position::Absolute},
}};

constexpr std::array<std::pair<std::string_view, FlexDirection>, 2> FLEX_DIRECTION_KEYWORDS{{
    {"row", FlexDirection::Row},
    {"column", FlexDirection::Column},
}};

constexpr std::array<std::pair<std::string_view, FlexWrap>, 2> FLEX_WRAP_KEYWORDS{{
    {"wrap", FlexWrap::Wrap},
    {"nowrap", FlexWrap::NoWrap},
}};

constexpr std::array<std::pair<std::string_view, Edge>, 4> EDGE_NAMES{{
    {"top", Edge::Top},
    {"right", Edge::Right},
    {"bottom", Edge::Bottom},
    {"left", Edge::Left},
}};

// Shared by align-items and align-self. The "auto" row suits align-self alone, so the align-items
// branch has to refuse it after the lookup.
constexpr std::array<std::pair<std::string_view, Align>, 8> ALIGN_KEYWORDS{{
    {"auto", Align::Auto},
    {"normal", Align::Stretch},
    {"stretch", Align::Stretch},
    {"flex-start", Align::FlexStart},
    {"start", Align::FlexStart},
    {"center", Align::Center},
    {"flex-end", Align::FlexEnd},
    {"end", Align::FlexEnd},
}};

constexpr std::array<std::pair<std::string_view, Justify>, 9> JUSTIFY_KEYWORDS{{
    {"normal", Justify::FlexStart},
    {"flex-start", Justify::FlexStart},
    {"start", Justify::FlexStart},
    {"center", Justify::Center},
    {"flex-end", Justify::FlexEnd},
    {"end", Justify::FlexEnd},
    {"space-between", Justify::SpaceBetween},
    {"space-around", Justify::SpaceAround},
    {"space-evenly", Justify::SpaceEvenly},
}};

constexpr std::array<std::pair<std::string_view, AlignContent>, 10> ALIGN_CONTENT_KEYWORDS{{
    {"normal", AlignContent::Stretch},
    {"stretch", AlignContent::Stretch},
    {"flex-start", AlignContent::FlexStart},
    {"start", AlignContent::FlexStart},
    {"center", AlignContent::Center},
    {"flex-end", AlignContent::FlexEnd},
    {"end", AlignContent::FlexEnd},
    {"space-between", AlignContent::SpaceBetween},
    {"space-around", AlignContent::SpaceAround},
    {"space-evenly", AlignContent::SpaceEvenly},
}};

constexpr std::array<std::pair<std::string_view, Overflow>, 5> OVERFLOW_KEYWORDS{{
    {"visible", Overflow::Visible},
    {"hidden", Overflow::Hidden},
    {"clip", Overflow::Hidden},
    {"scroll", Overflow::Scroll},
    {"auto", Overflow::Scroll},
}};

// What "none" means for a size property: nothing (refused), or no limit (a maximum's auto).
enum class NoneWord : std::uint8_t { Refused, NoLimit };

// One row per size property: `sizes` picks the member of the style and `axis` the side of it, so
// "max-height" reaches style.max_size[Axis::Vertical] without a branch of its own.
struct SizeProperty {
    std::string_view name;
    Axes<Length> LayoutStyle::*sizes;
    Axis axis;
    NoneWord none;
};

constexpr std::array<SizeProperty, 6> SIZE_PROPERTIES{{
    {"width", &LayoutStyle::size, Axis::Horizontal, NoneWord::Refused},
    {"height", &LayoutStyle::size, Axis::Vertical, NoneWord::Refused},
    {"min-width", &LayoutStyle::min_size, Axis::Horizontal, NoneWord::Refused},
    {"min-height", &LayoutStyle::min_size, Axis::Vertical, NoneWord::Refused},
    {"max-width", &LayoutStyle::max_size, Axis::Horizontal, NoneWord::NoLimit},
    {"max-height", &LayoutStyle::max_size, Axis::Vertical, NoneWord::NoLimit},
}};

// The four edges in CSS shorthand order (top, right, bottom, left) from one to four values.
template <class T, class Parse>
Result apply_edges(Edges<T>& edges, std::string_view name, std::string_view value, Parse parse) {
    const auto words = split_words(value);
    if (words.empty() || words.size() > 4)
        return std::unexpected(bad_value(name, value));
    // Words are collected here first, so a bad third word cannot leave the first two edges already
    // changed.
    std::array<T, 4> parsed{};
    for (std::size_t index = 0; index < words.size(); ++index) {
        const auto one = parse(words[index]);
        if (!one)
            return std::unexpected(bad_value(name, value));
        parsed[index] = *one;
    }
    T const top = parsed[0];
    // A missing value copies the opposite edge, or the top when there is only one: "1px 2px 3px"
    // gives top 1, right 2, bottom 3 and left 2.
    T const right = words.size() >= 2 ? parsed[1] : top;
    T const bottom = words.size() >= 3 ? parsed[2] : top;
    T const left = words.size() >= 4 ? parsed[3] : right;
    edges[Edge::Top] = top;
    edges[Edge::Right] = right;
    edges[Edge::Bottom] = bottom;
    edges[Edge::Left] = left;
    return {};
}

// Drops the parser's own message, since the callers report the property name and full value
// instead.
std::optional<Length> length_or_nothing(std::string_view text) {
    const auto length = parse_css_length(text);
    if (!length)
        return std::nullopt;
    return *length;
}

std::optional<Length> margin_length(std::string_view text) {
    const auto length = length_or_nothing(text);
    if (!length || length->is_auto())  // auto margins are not part of the vocabulary
        return std::nullopt;
    return length;
}

// Builds on margin_length(), so auto is refused here too; percentages are kept for layout to
// resolve.
std::optional<Length> padding_length(std::string_view text) {
    const auto length = margin_length(text);
    if (!length || length->value() < 0)
        return std::nullopt;
    return length;
}

// Borders are stored as plain px floats with no reference to resolve against, so a percentage
// cannot be kept and is refused.
std::optional<float> border_width(std::string_view text) {
    const auto length = length_or_nothing(text);
    if (!length || length->unit() != Length::Unit::Px || length->value() < 0)
        return std::nullopt;
    return length->value();
}

// Finds the edge between the two fixed parts: "border-top-width" with "border-" and "-width"
// leaves "top". The size test must come before the subtraction below, because prefix and suffix
// can overlap: "border-width" has 12 characters, starts and ends with both, yet they add up to 13,
// and the unsigned length would wrap around.
std::optional<Edge> edge_suffix(std::string_view name, std::string_view prefix, std::string_view suffix) {
    if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() <= prefix.size() + suffix.size())
        return std::nullopt;
    return keyword(name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()), EDGE_NAMES);
}

// "none" and "auto" are whole-value forms with their own factors, so they are matched before
// splitting. Inside a longer value, "auto" is just a basis: "2 auto" gives grow 2, shrink 1, basis
// auto.
Result apply_flex_shorthand(LayoutStyle& style, std::string_view name, std::string_view value) {
    if (value == "none") {
        style.flex_grow = 0;
        style.flex_shrink = 0;
        style.flex_basis = Length::automatic();
        return {};
    }
    if (value == "auto") {
        style.flex_grow = 1;
        style.flex_shrink = 1;
        style.flex_basis = Length::automatic();
        return {};
    }
    const auto words = split_words(value);
    if (words.empty() || words.size() > 3)
        return std::unexpected(bad_value(name, value));
    // "flex: <grow> [<shrink>] [<basis>]"; a lone number means a basis of 0%, as CSS has it.
    float grow = 1;
    float shrink = 1;
    // These starting values stand for whatever the value leaves out: "2" gives grow 2, shrink 1
    // and basis 0%, and "30px" gives grow 1, shrink 1 and basis 30px.
    auto basis = Length::percent(0);
    std::size_t numbers = 0;
    for (auto word : words) {
        const auto number = parse_number(word);
        // The first two unitless numbers are grow and shrink, in that order. A third falls through
        // to the length parser, so "1 1 0" ends with a basis of 0px. A word with a unit is never a
        // number here, as parse_number() refuses trailing characters.
        if (number && numbers < 2 && *number >= 0) {
            (numbers == 0 ? grow : shrink) = *number;
            ++numbers;
            continue;
        }
        const auto length = length_or_nothing(word == "content" ? "auto" : word);
        if (!length)
            return std::unexpected(bad_value(name, value));
        basis = *length;
    }
    style.flex_grow = grow;
    style.flex_shrink = shrink;
    style.flex_basis = basis;
    return {};
}

// `none` decides whether the word "none" is allowed: "max-width: none" stores auto, which the box
// model reads as no maximum, while "width: none" falls through to the length parser and fails.
Result apply_size(Length& target, std::string_view name, std::string_view value, NoneWord none) {
    if (none == NoneWord::NoLimit && value == "none") {
        target = Length::automatic();
        return {};
    }
    const auto length = parse_css_length(value);
    if (!length || (length->value() < 0))
        return std::unexpected(bad_value(name, value));
    target = *length;
    return {};
}

}  // namespace

// The unit is taken off the end first, leaving a bare number for parse_number(). Space between
// number and unit stays in the text, so "50 %" is refused.
std::expected<Length, std::string> parse_css_length(std::string_view text) {
    text = trim(text);
    if (text == "auto")
        return Length::automatic();
    auto unit = Length::Unit::Px;
    if (text.ends_with("px")) {
        text.remove_suffix(2);
    } else if (text.ends_with('%')) {
        text.remove_suffix(1);
        unit = Length::Unit::Percent;
    }
    const auto number = parse_number(text);
    // The limit is on the magnitude, so it holds for negative lengths too, and it applies to the
    // number in a percentage as well as to px.
    if (!number || std::abs(*number) > MAX_CSS_LENGTH)
        return std::unexpected("unsupported length \"" + std::string(text) + "\"");
    // A bare number other than 0 is accepted as px: JSON trees write numbers without units.
    return unit == Length::Unit::Px ? Length::px(*number) : Length::percent(*number);
}

std::expected<void, std::string> apply_css_property(LayoutStyle& style, TextStyle& text, std::string_view name,
                                                    std::string_view raw_value) {
    const auto value = trim(raw_value);
    // Captures by reference, so the message carries the trimmed value rather than the raw text.
    const auto fail = [&] { return std::unexpected(bad_value(name, value)); };

    if (name == "display")
        return apply_keyword(style.display, name, value, DISPLAY_KEYWORDS);
    // Border-box is the only sizing the box model works with, so the declaration is accepted as a
    // confirmation and nothing is stored.
    if (name == "box-sizing")
        return value == "border-box" ? Result{} : fail();
    if (name == "position")
        return apply_keyword(style.position, name, value, POSITION_KEYWORDS);
    if (name == "flex-direction")
        return apply_keyword(style.flex_direction, name, value, FLEX_DIRECTION_KEYWORDS);
    if (name == "flex-wrap")
        return apply_keyword(style.flex_wrap, name, value, FLEX_WRAP_KEYWORDS);
    // Factors are unitless, so they go through parse_number() and "1px" fails. They share the
    // upper bound of lengths.
    if (name == "flex-grow" || name == "flex-shrink") {
        const auto number = parse_number(value);
        if (!number || *number < 0 || *number > MAX_CSS_LENGTH)
            return fail();
        (name == "flex-grow" ? style.flex_grow : style.flex_shrink) = *number;
        return {};
    }
    if (name == "flex-basis") {
        // "content" is stored as auto, so layout cannot tell the two apart.
        const auto length = length_or_nothing(value == "content" ? "auto" : value);
        if (!length || length->value() < 0)
            return fail();
        style.flex_basis = *length;
        return {};
    }
    if (name == "flex")
        return apply_flex_shorthand(style, name, value);
    if (name == "align-items" || name == "align-self") {
        const auto align = keyword(value, ALIGN_KEYWORDS);
        if (!align || (name == "align-items" && *align == Align::Auto))
            return fail();
        (name == "align-items" ? style.align_items : style.align_self) = *align;
        return {};
    }
    if (name == "align-content")
        return apply_keyword(style.align_content, name, value, ALIGN_CONTENT_KEYWORDS);
    if (name == "justify-content")
        return apply_keyword(style.justify_content, name, value, JUSTIFY_KEYWORDS);
    if (name == "overflow" || name == "overflow-x" || name == "overflow-y") {
        // On a single axis, "visible" is valid but changes nothing, so "overflow-x: hidden"
        // followed by "overflow-y: visible" keeps Hidden.
        const auto overflow = keyword(value, OVERFLOW_KEYWORDS);
        if (!overflow)
            return fail();
        // Layout keeps one value: a box that clips along either axis may shrink below its content.
        if (name == "overflow" || *overflow != Overflow::Visible)
            style.overflow = *overflow;
        return {};
    }
    if (name == "gap" || name == "row-gap" || name == "column-gap") {
        const auto words = split_words(value);
        std::vector<Length> lengths;
        for (auto word : words) {
            // "normal" becomes a gap of 0. padding_length() serves here because gaps have the same
            // rule: px or percent, not negative, not auto.
            const auto length = padding_length(word == "normal" ? "0" : word);
            if (!length)
                return fail();
            lengths.push_back(*length);
        }
        if (lengths.empty() || lengths.size() > (name == "gap" ? 2u : 1u))
            return fail();
        if (name == "row-gap")
            style.gap.vertical() = lengths[0];
        else if (name == "column-gap")
            style.gap.horizontal() = lengths[0];
        else {
            // The first value is the gap between rows, hence vertical: "10px 20px" stores 10
            // vertically and 20 horizontally, and a single value goes to both.
            style.gap.vertical() = lengths[0];
            style.gap.horizontal() = lengths.size() > 1 ? lengths[1] : lengths[0];
        }
        return {};
    }
    // The names are compared whole, so "min-width" cannot be taken for "width".
    for (const SizeProperty& size : SIZE_PROPERTIES) {
        if (name == size.name)
            return apply_size((style.*size.sizes)[size.axis], name, value, size.none);
    }
    if (name == "padding")
        return apply_edges(style.padding, name, value, padding_length);
    if (name == "margin")
        return apply_edges(style.margin, name, value, margin_length);
    if (name == "border-width")
        return apply_edges(style.border, name, value, border_width);
    if (name == "inset")
        return apply_edges(style.inset, name, value, length_or_nothing);
    if (const auto edge = edge_suffix(name, "padding-", "")) {
        const auto length = padding_length(value);
        if (!length)
            return fail();
        style.padding[*edge] = *length;
        return {};
    }
    if (const auto edge = edge_suffix(name, "margin-", "")) {
        const auto length = margin_length(value);
        if (!length)
            return fail();
        style.margin[*edge] = *length;
        return {};
    }
    if (const auto edge = edge_suffix(name, "border-", "-width")) {
        const auto width = border_width(value);
        if (!width)
            return fail();
        style.border[*edge] = *width;
        return {};
    }
    // With both fixed parts empty, the name itself must be an edge, such as "top". Insets go
    // through length_or_nothing(), which keeps auto and negative values, unlike padding.
    if (const auto edge = edge_suffix(name, "", "")) {
        const auto length = length_or_nothing(value);
        if (!length)
            return fail();
        style.inset[*edge] = *length;
        return {};
    }
    if (name == "font-size") {
        const auto length = length_or_nothing(value);
        // Only px is taken, since no parent font size is at hand to resolve a percentage against.
        // Zero is refused and 1000 is the largest size allowed.
        if (!length || length->unit() != Length::Unit::Px || length->value() <= 0 || length->value() > 1000)
            return fail();
        text.font_size = length->value();
        return {};
    }
    // Reached when no branch knows the name; the message blames the property itself rather than
    // its value.
    return std::unexpected("unsupported property \"" + std::string(name) + "\"");
}

}  // namespace framework::ui::layout
