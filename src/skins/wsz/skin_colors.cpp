/*
 * Reads colours and a font name out of a skin's text, line by line, skipping lines that do not
 * fit. Visualiser lines pass through next_vis_color, which moves the caller's span forward, and
 * the result is taken whole or replaced by the defaults. Playlist lines are split at their first
 * equals sign, and each colour keeps its default until a readable value replaces it.
 */
#include "skins/wsz/skin_colors.h"

#include "skins/wsz/skin_archive.h"
#include "skins/wsz/skin_text.h"

#include <algorithm>
#include <limits>

namespace tolvex::skins {

const std::array<std::uint32_t, VIS_COLOR_COUNT> DEFAULT_VIS_COLORS = {
    0x000000, 0x181821, 0xEF3110, 0xCE2921, 0xD65A00, 0xD66600, 0xD67300, 0xC67B08,
    0xDEA518, 0xD6B521, 0xBDDE29, 0x94DE21, 0x29CE10, 0x32BE10, 0x39B510, 0x319C08,
    0x299400, 0x188408, 0x949494, 0x8C8C8C, 0x848484, 0x7B7B7B, 0x737373, 0xC6C6C6};

namespace {

// The colour of one viscolor.txt line: the text before "//", split at commas, the first three numbers
// that read (each at most 255).
std::optional<std::uint32_t> vis_color_of(std::string_view line) {
    const std::size_t comment = line.find("//");
    if (comment != std::string_view::npos)
        line = line.substr(0, comment);
    std::array<std::uint32_t, 3> numbers{};
    std::size_t found = 0;
    std::size_t start = 0;
    while (found < numbers.size()) {
        const std::size_t comma = line.find(',', start);
        // Without a further comma, comma - start is still a huge count, which substr cuts to the
        // end of the line. An unreadable piece is skipped without using up a slot: "24,x,33,41"
        // gives 24, 33, 41, which is 0x182129.
        const std::string_view piece = trim_white_space(line.substr(start, comma - start));
        if (auto number = parse_unsigned_decimal(piece, std::numeric_limits<std::uint32_t>::max()))
            numbers[found++] = std::uint32_t(std::min<std::uint64_t>(*number, 255));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (found < numbers.size())
        return std::nullopt;
    return numbers[0] * 65536 + numbers[1] * 256 + numbers[2];
}

}  // namespace

std::optional<std::uint32_t> next_vis_color(std::span<const std::string_view>& lines) {
    while (!lines.empty()) {
        const std::string_view line = lines.front();
        // Taken off before parsing, so the loop ends and the next call starts after the line that
        // gave this colour.
        lines = lines.subspan(1);
        if (auto colour = vis_color_of(line))
            return colour;
    }
    return std::nullopt;
}

std::vector<std::uint32_t> read_vis_colors(std::optional<std::string_view> text) {
    const std::vector<std::uint32_t> defaults(DEFAULT_VIS_COLORS.begin(), DEFAULT_VIS_COLORS.end());
    if (!text)
        return defaults;
    const std::vector<std::string_view> all = split_lines(*text);
    std::span<const std::string_view> lines(all);
    std::vector<std::uint32_t> colours;
    while (auto colour = next_vis_color(lines))
        colours.push_back(*colour);
    // All or nothing: 23 colours give the full default set, while 30 give all 30, so callers may
    // get more than VIS_COLOR_COUNT.
    return colours.size() >= VIS_COLOR_COUNT ? colours : defaults;
}

PlaylistColors read_playlist_colors(std::string_view text) {
    PlaylistColors colours;
    for (std::string_view line : split_lines(text)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        std::string_view value = trim_white_space(line.substr(equals + 1));
        while (!value.empty() && value.front() == '#')
            value.remove_prefix(1);
        const auto number = parse_hex_u32(value);
        // An unreadable value leaves the colour as it was; among readable lines with the same key
        // the last one wins.
        if (!number)
            continue;
        const std::string key = ascii_lower(trim_white_space(line.substr(0, equals)));
        if (key == "normal")
            colours.normal = *number;
        else if (key == "current")
            colours.current = *number;
        else if (key == "normalbg")
            colours.normal_bg = *number;
        else if (key == "selectedbg")
            colours.selected_bg = *number;
    }
    return colours;
}

std::optional<std::string> read_playlist_font(std::string_view text) {
    for (std::string_view line : split_lines(text)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || ascii_lower(trim_white_space(line.substr(0, equals))) != "font")
            continue;
        const std::string_view value = trim_white_space(line.substr(equals + 1));
        // An empty first font line ends the search, so a later one is not tried.
        if (value.empty())
            return std::nullopt;
        return std::string(value);
    }
    return std::nullopt;
}

}  // namespace tolvex::skins
