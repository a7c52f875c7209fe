#pragma once
// Icon: the program's 66 built-in icons, one byte each. Every view and every source plug-in names the same
// drawing by the same enumerator; this header holds the enum alone, so naming an icon (a plug-in's, a
// history chip's) links nothing, and drawing one is icon.h's.
// Plain constants; any thread.

#include <cstddef>
#include <cstdint>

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

}  // namespace tolvex::kit
