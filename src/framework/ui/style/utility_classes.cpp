/*
 * Turns a string of space-separated utility classes into one Style, or into an error at the first
 * class it can't read. parse_utility_classes cuts out each name, strips a leading state variant
 * and hands the rest to utility, which tries the known forms in turn and adds declarations to the
 * Style it is given. The small parsers for numbers, bracketed pixels and theme colours return
 * nothing on bad input, and that failure travels up to become the error.
 */
#include "framework/ui/style/utility_classes.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace framework::ui {

namespace {

using P = Property;

struct Variant {
    std::string_view prefix;
    State state;
};

// The colon is part of each prefix, so "focus:" can't match the start of "focus-visible:" and the
// order of the entries doesn't matter.
constexpr Variant VARIANTS[] = {
    {"hover:", State::Hover},
    {"active:", State::Pressed},
    {"focus-visible:", State::FocusVisible},
    {"focus:", State::Focus},
};

std::optional<float> number(std::string_view text) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "10px" fails here, as does empty text. The finite test
    // turns away "inf" and "nan", which from_chars accepts.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

// "[10px]" gives 10.
std::optional<float> bracketed_px(std::string_view text) {
    if (!text.starts_with('[') || !text.ends_with("px]"))
        return std::nullopt;
    // Four characters go, "[" and "px]": "[10px]" has size 6, so two characters from index 1
    // remain. "[px]" leaves empty text, which number refuses.
    return number(text.substr(1, text.size() - 4));
}

// "foreground/25" gives the token at alpha 0.25.
std::optional<ColourValue> theme_colour_of(std::string_view text) {
    const auto slash = text.find('/');
    const std::string_view name = text.substr(0, slash);
    if (name.empty())
        return std::nullopt;
    ColourValue colour = token(std::string(name));
    if (slash == std::string_view::npos)
        return colour;
    const auto percent = number(text.substr(slash + 1));
    if (!percent || *percent > 100)
        return std::nullopt;
    return colour.alpha(*percent / 100.0f);
}

// Adds to `out` only after the class's value has been read, so a false return leaves it untouched.
bool utility(std::string_view name, Style& out) {
    if (name == "absolute") {
        out.absolute();
        return true;
    }
    for (auto [prefix, property] : {std::pair{"top-", P::Top}, std::pair{"right-", P::Right},
                                    std::pair{"bottom-", P::Bottom}, std::pair{"left-", P::Left}}) {
        if (name.starts_with(prefix)) {
            const auto steps = number(name.substr(std::string_view(prefix).size()));
            if (!steps)
                return false;
            out.add({property, px(*steps * 4.0f)});
            return true;
        }
    }
    // Must come before the "w-" and "h-" branch, which takes only bracketed pixels and would
    // refuse "full".
    if (name == "w-full" || name == "h-full") {
        out.add({name[0] == 'w' ? P::Width : P::Height, percent(100)});
        return true;
    }
    if (name.starts_with("w-") || name.starts_with("h-")) {
        const auto value = bracketed_px(name.substr(2));
        if (!value)
            return false;
        out.add({name[0] == 'w' ? P::Width : P::Height, px(*value)});
        return true;
    }
    if (name.starts_with("p-")) {
        const auto value = bracketed_px(name.substr(2));
        if (!value)
            return false;
        out.padding(*value);
        return true;
    }
    if (name == "rounded-full") {
        out.pill();
        return true;
    }
    if (name.starts_with("bg-")) {
        const auto colour = theme_colour_of(name.substr(3));
        if (!colour)
            return false;
        out.background(*colour);
        return true;
    }
    // Must come before the "outline-" branch, where "offset-2" would be taken for a colour name.
    if (name.starts_with("outline-offset-")) {
        const auto value = number(name.substr(15));
        if (!value)
            return false;
        out.outline_offset(*value);
        return true;
    }
    if (name.starts_with("outline-")) {
        const std::string_view rest = name.substr(8);
        if (const auto width = number(rest)) {
            out.add({P::OutlineWidth, *width});
            out.add({P::OutlineStyle, std::int32_t(LineStyle::Solid)});
            return true;
        }
        const auto colour = theme_colour_of(rest);
        if (!colour)
            return false;
        out.outline_colour(*colour);
        return true;
    }
    return false;
}

}  // namespace

std::expected<Style, std::string> parse_utility_classes(std::string_view classes) {
    Style out;
    std::size_t position = 0;
    while (position < classes.size()) {
        const auto end = std::min(classes.find(' ', position), classes.size());
        std::string_view name = classes.substr(position, end - position);
        // Steps over the space; after the last name this passes the size and ends the loop.
        // Repeated spaces give empty names, skipped below.
        position = end + 1;
        if (name.empty())
            continue;
        const std::string_view whole = name;
        std::optional<State> state;
        // One variant is stripped at most: "hover:focus:p-[2px]" leaves "focus:p-[2px]", which
        // utility refuses.
        for (const Variant& variant : VARIANTS)
            if (name.starts_with(variant.prefix)) {
                state = variant.state;
                name.remove_prefix(variant.prefix.size());
                break;
            }
        // Declarations under a variant are gathered apart, so they apply to that state and not to
        // the base style.
        Style target;
        if (!utility(name, state ? target : out))
            return std::unexpected("unknown utility class \"" + std::string(whole) + "\"");
        if (state)
            out.in_states(mask(*state), std::move(target));
    }
    return out;
}

}  // namespace framework::ui
