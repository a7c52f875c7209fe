#pragma once
// Icon: the program's 66 built-in icons, one byte each, drawn on a 24 × 24 grid with 2-unit round
// strokes in the current text colour (a few fill some shapes with it). Icons are always used by number
// from the compiled-in table, never loaded from a file, so every view and every source plug-in names the
// same drawing by the same number.
// Engine thread for the elements; the texts and names are plain constants (any thread).

#include "framework/ui/element/element.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::kit {

enum class Icon : std::uint8_t {
    Play = 0,
    Pause = 1,
    SkipBack = 2,
    SkipForward = 3,
    Stop = 4,
    Shuffle = 5,
    Repeat = 6,
    RepeatOne = 7,
    Volume = 8,
    VolumeMute = 9,
    Home = 10,
    Library = 11,
    Search = 12,
    ListMusic = 13,
    Plus = 14,
    Puzzle = 15,
    Palette = 16,
    Settings = 17,
    Sun = 18,
    Moon = 19,
    Monitor = 20,
    Trash = 21,
    Pencil = 22,
    Check = 23,
    Close = 24,
    ChevronUp = 25,
    ChevronDown = 26,
    ChevronRight = 27,
    ChevronLeft = 28,
    PanelLeft = 29,
    Folder = 30,
    Music = 31,
    Upload = 32,
    More = 33,
    LogIn = 34,
    LogOut = 35,
    Key = 36,
    ExternalLink = 37,
    Sparkle = 38,
    Disc = 39,
    Zap = 40,
    Expand = 41,
    Globe = 42,
    Info = 43,
    Warning = 44,
    Heart = 45,
    HeartFilled = 46,
    Playlists = 47,
    NoteLines = 48,
    Refresh = 49,
    Download = 50,
    ListPlus = 51,
    Queue = 52,
    Spotify = 53,
    YouTube = 54,
    SoundCloud = 55,
    AppleMusic = 56,
    Grip = 57,
    Minus = 58,
    Film = 59,
    Waveform = 60,
    SquareCheck = 61,
    History = 62,
    Share = 63,
    Image = 64,
    Radio = 65,
};

inline constexpr std::size_t ICON_COUNT = 66;

// The start tag every icon document begins with; the fragment follows it directly, then "</svg>".
inline constexpr std::string_view ICON_SVG_OPEN =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24" fill="none" )"
    R"(stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">)";
inline constexpr std::string_view ICON_SVG_CLOSE = "</svg>";

// The icon of a stored or configured number (a source plug-in's icon), or nothing above 65.
std::optional<Icon> icon_from_number(std::uint8_t number);
// The enumerator's name without the type ("Play", "HeartFilled"), for dumps and tests.
std::string_view icon_name(Icon icon);

// The SVG child elements that draw the icon (its entry of the icon table).
std::string_view icon_fragment(Icon icon);
// The complete SVG document of the icon: the start tag, the fragment and the closing tag.
std::string icon_svg(Icon icon);

// An element that shows the icon `size` px wide and high and never shrinks in a crowded row. It takes
// the inherited text colour; set a colour on it or an ancestor to recolour it.
framework::ui::Element icon_element(Icon icon, float size);

}  // namespace tolvex::kit
