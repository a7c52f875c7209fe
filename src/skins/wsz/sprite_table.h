#pragma once
// SPRITES: the fixed table of a classic skin's named sprites: which sheet each is cut from, its rectangle
// in the sheet's pixels and the window region that clips it. The classic windows find every picture by
// these names; the slider strips and the equalizer graph pieces are cut by the reader, not listed here.
// Constant data; any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolvex::skins {

// The twelve sheets, in the order the reader loads them; a sheet's file is its name with ".bmp".
enum class Sheet : std::uint8_t {
    Main,
    TitleBar,
    CButtons,
    PlayPause,
    MonoStereo,
    PosBar,
    Volume,
    Balance,
    ShuffleRepeat,
    PlaylistEdit,
    EqMain,
    EqShade,
};

inline constexpr std::size_t SHEET_COUNT = 12;
inline constexpr std::array<std::string_view, SHEET_COUNT> SHEET_NAMES = {
    "main",   "titlebar", "cbuttons", "playpaus", "monoster", "posbar",
    "volume", "balance",  "shufrep",  "pledit",   "eqmain",   "eq_ex"};

[[nodiscard]] constexpr std::string_view sheet_name(Sheet sheet) {
    return SHEET_NAMES[std::size_t(sheet)];
}

// The region.txt section that clips a sprite.
enum class RegionSection : std::uint8_t { None, Normal, WindowShade, Equalizer, EqualizerShade };

// "normal", "windowshade", "equalizer", "equalizerws"; empty for None.
[[nodiscard]] std::string_view region_section_name(RegionSection section);

struct SpriteDef {
    std::string_view name;  // unique in the table
    Sheet sheet;
    std::uint32_t x;
    std::uint32_t y;
    std::uint32_t w;
    std::uint32_t h;
    RegionSection mask;
};

inline constexpr std::size_t SPRITE_COUNT = 159;
extern const std::array<SpriteDef, SPRITE_COUNT> SPRITES;

}  // namespace tolvex::skins
