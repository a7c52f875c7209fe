/*
 * Reads a colour text in two stages: colour ids of the skin are replaced by their values first,
 * and what is left is read as hexadecimal digits, a colour word or a list of numbers. Because ids
 * come first, a skin that defines an id called "white" overrides the built-in word.
 */
#include "wal/raster/skin_colors.h"

#include "wal/maki/value/param_text.h"
#include "wal/maki/value/unicode_text.h"
#include "wal/model/skin_paths.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace tolvex::wal::raster {

namespace {

// Bounds the chain, so colour ids that refer to each other in a circle still come to an end.
constexpr int MAX_COLOR_STEPS = 4;

std::string followed_color_ids(const model::SkinModel& skin, std::string text) {
    if (skin.colors.empty())
        return text;
    for (int step = 0; step < MAX_COLOR_STEPS; ++step) {
        std::string key = model::skin_ascii_lower(text);
        // An alias only changes the key looked up. If that key names no colour, the text from
        // before this step is returned with its case intact.
        if (const auto alias = skin.aliases.find(key); alias != skin.aliases.end())
            key = alias->second;
        const auto color = skin.colors.find(key);
        if (color == skin.colors.end())
            break;
        text = color->second;
    }
    return text;
}

std::optional<SkinColor> hex_color(std::string_view digits) {
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // The whole text must be consumed, so "12345g" gives none instead of the digits before the
    // "g".
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    // "ff8000" gives 255, 128, 0 with full alpha; with eight digits the last two are the alpha.
    if (digits.size() == 6)
        return SkinColor{std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value), 255};
    return SkinColor{std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
                     std::uint8_t(value)};
}

}  // namespace

std::optional<SkinColor> resolve_skin_color(const model::SkinModel& skin, std::string_view text) {
    const std::string current = followed_color_ids(skin, std::string(maki::trim_white_space(text)));
    // Trimmed again because the text may now be a value taken from the skin's colours.
    const std::string_view trimmed = maki::trim_white_space(current);
    if (trimmed.empty())
        return std::nullopt;
    if (trimmed.front() == '#') {
        const std::string_view digits = trimmed.substr(1);
        // from_chars accepts no sign, so "+"/"-" after "#" do not read.
        return hex_color(digits);
    }
    if (trimmed.size() == 5) {
        const std::string word = model::skin_ascii_lower(trimmed);
        if (word == "white")
            return SkinColor{255, 255, 255, 255};
        if (word == "black")
            return SkinColor{0, 0, 0, 255};
    }
    std::vector<std::int32_t> numbers;
    std::size_t start = 0;
    while (numbers.size() < 5) {
        const std::size_t comma = trimmed.find(',', start);
        const std::string_view piece =
            trimmed.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // An unreadable or empty piece counts as 0, not 255 as in gradient stops: "1,,3" gives 1,
        // 0, 3.
        numbers.push_back(maki::parse_strict_int(maki::trim_white_space(piece)).value_or(0));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    // "10,20" is refused here. A fifth piece may have been read, but only the first four are used.
    if (numbers.size() < 3)
        return std::nullopt;
    const auto byte = [](std::int32_t value) { return std::uint8_t(std::clamp(value, 0, 255)); };
    return SkinColor{byte(numbers[0]), byte(numbers[1]), byte(numbers[2]),
                     numbers.size() > 3 ? byte(numbers[3]) : std::uint8_t(255)};
}

std::string color_key_text(SkinColor color) {
    return "[" + std::to_string(color.r) + ", " + std::to_string(color.g) + ", " + std::to_string(color.b) + ", " +
           std::to_string(color.a) + "]";
}

}  // namespace tolvex::wal::raster
