#pragma once
// The colours and the font name of a classic skin's text files: "viscolor.txt" (the visualiser's
// colours, one "r,g,b" a line) and "pledit.txt" (the playlist editor's four colours as "key=#RRGGBB" and
// its "Font=" line). A missing or unreadable file, line or number gives the defaults; nothing here fails.
// Pure functions over decoded text; any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::skins {

// The visualiser's built-in colours (0x00RRGGBB), by the indices the painter uses.
inline constexpr std::size_t VIS_COLOR_COUNT = 24;
extern const std::array<std::uint32_t, VIS_COLOR_COUNT> DEFAULT_VIS_COLORS;

// Consumes lines from the front of `lines` until one yields a colour, and returns it; nothing when the
// lines run out.
[[nodiscard]] std::optional<std::uint32_t> next_vis_color(std::span<const std::string_view>& lines);

// Every colour the file yields when there are 24 or more, else the defaults (also without a file).
[[nodiscard]] std::vector<std::uint32_t> read_vis_colors(std::optional<std::string_view> text);

struct PlaylistColors {
    std::uint32_t normal = 0x00FF00;
    std::uint32_t current = 0xFFFFFF;
    std::uint32_t normal_bg = 0x000000;
    std::uint32_t selected_bg = 0x0000C6;

    bool operator==(const PlaylistColors&) const = default;
};

[[nodiscard]] PlaylistColors read_playlist_colors(std::string_view text);
// The value of the first "font" line; nothing when that value is empty or there is no such line.
[[nodiscard]] std::optional<std::string> read_playlist_font(std::string_view text);

}  // namespace tolvex::skins
