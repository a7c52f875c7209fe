// Reading the built-in default theme text, once per thread.

#include "themes/default_theme.h"

#include "framework/core/fatal.h"
#include "themes/hex_colour.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace tolvex::themes {

namespace {

using Json = nlohmann::ordered_json;

// The order is part of the contract: read_radii stores each length at its key's index and hands
// the four to CornerRadii by position, so swapping two keys here would swap two radii without any
// error.
constexpr std::array<std::string_view, 4> RADIUS_KEYS{"radius", "radius-sm", "radius-lg", "radius-xl"};

// "12px" to 12; anything but a finite, non-negative number followed by "px" gives nothing.
std::optional<float> read_pixels(const Json& value) {
    // The type is tested first because get_ref throws when the value is not a string.
    if (!value.is_string())
        return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    std::string_view view = text;
    if (!view.ends_with("px"))
        return std::nullopt;
    view.remove_suffix(2);
    float pixels = 0.0f;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), pixels);
    // The end test refuses leftovers: "12 px" reads as 12 but stops at the space, so it gives
    // nothing. A bare "px" leaves no digits and fails with an error code. The finite test is
    // needed because from_chars also accepts "inf" and "nan".
    if (error != std::errc() || end != view.data() + view.size() || !std::isfinite(pixels) || pixels < 0.0f)
        return std::nullopt;
    return pixels;
}

// The parts' faults, as parse_default_theme gives them.
std::expected<CornerRadii, std::string> read_radii(const Json& theme) {
    if (!theme.is_object())
        return std::unexpected("\"theme\" is not an object");
    std::array<float, 4> values{};
    for (std::size_t i = 0; i < RADIUS_KEYS.size(); ++i) {
        const auto found = theme.find(RADIUS_KEYS[i]);
        // A missing key and an unreadable length both end as an empty optional, so they share one
        // error text.
        const std::optional<float> pixels = found == theme.end() ? std::nullopt : read_pixels(*found);
        if (!pixels)
            return std::unexpected("\"" + std::string(RADIUS_KEYS[i]) + "\" is not a length in px");
        values[i] = *pixels;
    }
    return CornerRadii{values[0], values[1], values[2], values[3]};
}

// Walks both objects in step and pairs the values by position. This relies on ordered_json keeping
// the order of the text; a sorting JSON type would lose it.
std::expected<std::vector<ThemeVariable>, std::string> read_colours(const Json& light, const Json& dark) {
    if (!light.is_object() || !dark.is_object())
        return std::unexpected("\"light\" and \"dark\" must be objects");
    // Equal sizes are what let the loop advance dark_item without testing for its end.
    if (light.size() != dark.size() || light.empty())
        return std::unexpected("\"light\" and \"dark\" hold different names");
    std::vector<ThemeVariable> variables;
    variables.reserve(light.size());
    auto dark_item = dark.items().begin();
    for (const auto& light_item : light.items()) {
        const std::string& name = light_item.key();
        // Names are compared place by place, so the same names in another order are refused: "a",
        // "b" against "b", "a" fails at "a".
        if (name != dark_item.key())
            return std::unexpected("\"light\" and \"dark\" differ at \"" + name + "\"");
        const Json& light_value = light_item.value();
        const Json& dark_value = dark_item.value();
        std::optional<Hsla> light_colour;
        std::optional<Hsla> dark_colour;
        if (light_value.is_string())
            light_colour = parse_hex_colour(light_value.get_ref<const std::string&>());
        if (dark_value.is_string())
            dark_colour = parse_hex_colour(dark_value.get_ref<const std::string&>());
        if (!light_colour || !dark_colour)
            return std::unexpected("\"" + name + "\" is not a hexadecimal colour");
        variables.push_back(ThemeVariable{name, ColourPair{*light_colour, *dark_colour}});
        ++dark_item;
    }
    return variables;
}

}  // namespace

// A linear scan with a case-sensitive comparison; the pair is returned by value, so it stays valid
// after the theme is gone.
std::optional<ColourPair> DefaultTheme::lookup(std::string_view name) const {
    for (const ThemeVariable& variable : variables) {
        if (variable.name == name)
            return variable.value;
    }
    return std::nullopt;
}

std::expected<DefaultTheme, std::string> parse_default_theme(std::string_view text) {
    // With exceptions off, malformed text yields a discarded value instead of a throw, which has
    // to be tested before anything is read from it.
    const Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded())
        return std::unexpected("not JSON");
    // The contains test must come before the indexing, since operator[] on a const object requires
    // the key to exist. The same holds for the three parts below.
    if (!root.is_object() || !root.contains("cssVars") || !root["cssVars"].is_object())
        return std::unexpected("no \"cssVars\" object");
    const Json& vars = root["cssVars"];
    if (!vars.contains("theme") || !vars.contains("light") || !vars.contains("dark"))
        return std::unexpected("\"cssVars\" needs \"theme\", \"light\" and \"dark\"");

    // Radii are read first, so a text with faults in both radii and colours reports the radius.
    auto radii = read_radii(vars["theme"]);
    if (!radii)
        return std::unexpected(radii.error());
    auto variables = read_colours(vars["light"], vars["dark"]);
    if (!variables)
        return std::unexpected(variables.error());
    return DefaultTheme{*radii, std::move(*variables)};
}

std::shared_ptr<const DefaultTheme> default_theme() {
    // One record per thread: the interface's engine thread is the only regular caller, and a slot per
    // thread needs no lock. The record outlives the slot while any holder keeps it.
    thread_local std::shared_ptr<const DefaultTheme> slot;
    if (!slot) {
        auto parsed = parse_default_theme(default_theme_text());
        if (!parsed)
            framework::core::fatal("theme.json parses");
        // The slot is filled only after a successful parse, and the record is const because its
        // holders share it.
        slot = std::make_shared<const DefaultTheme>(std::move(*parsed));
    }
    return slot;
}

}  // namespace tolvex::themes
