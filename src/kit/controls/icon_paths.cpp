// The icon table. The five transport icons (0 to 4) are solid drawings without outline; every other icon
// is drawn with the template's strokes, and only the parts that read as solid (a speaker's body, the dots
// of a palette or a menu, a play triangle inside a frame, a filled heart) add a fill of the text colour.
// All drawings stay inside the 24-unit grid with room for the 2-unit stroke.

#include "kit/controls/icon_paths.h"

namespace tolvex::kit {

// Indexed by the icon's number, so the order must follow the enum. Commas alone separate entries:
// adjacent literals join into one, as Pause's two bars form the single entry 1. A comma lost
// between two icons would merge them and move every later drawing down one place, and a comma
// added inside an icon would split it. The compiler rejects a 67th entry but accepts 65, leaving
// the last one empty. The number comments aren't checked either, so a new icon needs its entry
// here, its name in ICON_NAMES and its enumerator at the same position.
const std::array<std::string_view, ICON_COUNT> ICON_PATHS = {
    // 0 Play
    R"(<path d="M7 4.5v15a1 1 0 0 0 1.5.86l12.5-7.5a1 1 0 0 0 0-1.72L8.5 3.64A1 1 0 0 0 7 4.5Z" fill="currentColor" stroke="none"/>)",
    // 1 Pause
    R"(<rect x="6" y="4" width="4.5" height="16" rx="1.4" fill="currentColor" stroke="none"/>)"
    R"(<rect x="13.5" y="4" width="4.5" height="16" rx="1.4" fill="currentColor" stroke="none"/>)",
    // 2 SkipBack
    R"(<path d="M18 19.2V4.8a.8.8 0 0 0-1.25-.66L7.5 10.9a1.3 1.3 0 0 0 0 2.2l9.25 6.76A.8.8 0 0 0 18 19.2Z" fill="currentColor" stroke="none"/>)"
    R"(<rect x="4.5" y="4.5" width="2.6" height="15" rx="1" fill="currentColor" stroke="none"/>)",
    // 3 SkipForward
    R"(<path d="M6 4.8v14.4a.8.8 0 0 0 1.25.66l9.25-6.76a1.3 1.3 0 0 0 0-2.2L7.25 4.14A.8.8 0 0 0 6 4.8Z" fill="currentColor" stroke="none"/>)"
    R"(<rect x="16.9" y="4.5" width="2.6" height="15" rx="1" fill="currentColor" stroke="none"/>)",
    // 4 Stop
    R"(<rect x="5.5" y="5.5" width="13" height="13" rx="2.5" fill="currentColor" stroke="none"/>)",
    // 5 Shuffle: the rising arrow passes over the falling one, which breaks where they cross.
    R"(<path d="M3 18h2.5c1.7 0 3.2-.9 4.1-2.3l4.8-7.4C15.3 6.9 16.8 6 18.5 6H21"/>)"
    R"(<path d="M3 6h2.5c1.7 0 3.2.9 4.1 2.3l.6.9"/><path d="M13.8 14.8l.6.9c.9 1.4 2.4 2.3 4.1 2.3H21"/>)"
    R"(<path d="m18 3 3 3-3 3"/><path d="m18 15 3 3-3 3"/>)",
    // 6 Repeat
    R"(<path d="M4 11V9.5A3.5 3.5 0 0 1 7.5 6H20"/><path d="m17 3 3 3-3 3"/>)"
    R"(<path d="M20 13v1.5a3.5 3.5 0 0 1-3.5 3.5H4"/><path d="m7 21-3-3 3-3"/>)",
    // 7 RepeatOne
    R"(<path d="M4 11V9.5A3.5 3.5 0 0 1 7.5 6H20"/><path d="m17 3 3 3-3 3"/>)"
    R"(<path d="M20 13v1.5a3.5 3.5 0 0 1-3.5 3.5H4"/><path d="m7 21-3-3 3-3"/><path d="M11 10.5l1.5-1v5"/>)",
    // 8 Volume
    R"(<path d="M11 4.7a.7.7 0 0 0-1.2-.5L6.3 7.7a1 1 0 0 1-.7.3H3a1 1 0 0 0-1 1v6a1 1 0 0 0 1 1h2.6a1 1 0 0 1 .7.3l3.5 3.5a.7.7 0 0 0 1.2-.5Z" fill="currentColor"/>)"
    R"(<path d="M15 9a5 5 0 0 1 0 6"/><path d="M18.4 5.6a9 9 0 0 1 0 12.8"/>)",
    // 9 VolumeMute
    R"(<path d="M11 4.7a.7.7 0 0 0-1.2-.5L6.3 7.7a1 1 0 0 1-.7.3H3a1 1 0 0 0-1 1v6a1 1 0 0 0 1 1h2.6a1 1 0 0 1 .7.3l3.5 3.5a.7.7 0 0 0 1.2-.5Z" fill="currentColor"/>)"
    R"(<path d="m16 9 6 6"/><path d="m22 9-6 6"/>)",
    // 10 Home
    R"(<path d="M3 10.5 12 3l9 7.5"/><path d="M5 9v10a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V9"/><path d="M10 21v-6h4v6"/>)",
    // 11 Library
    R"(<path d="M4 4v16"/><path d="M8 4v16"/><path d="M12 4v16"/><path d="m15 6.5 3.5-1 3.3 13-3.5 1Z"/>)",
    // 12 Search
    R"(<circle cx="10.5" cy="10.5" r="6.5"/><path d="m20.5 20.5-5.1-5.1"/>)",
    // 13 ListMusic
    R"(<path d="M3 6h12"/><path d="M3 11h12"/><path d="M3 16h7"/><circle cx="16" cy="18" r="2.5"/><path d="M18.5 18V8l3 1.5"/>)",
    // 14 Plus
    R"(<path d="M5 12h14"/><path d="M12 5v14"/>)",
    // 15 Puzzle
    R"(<path d="M4 8h4.5a2 2 0 1 1 3 0H16v4.5a2 2 0 1 1 0 3V20h-4.5a2 2 0 1 0-3 0H4Z"/>)",
    // 16 Palette
    R"(<path d="M12 3a9 9 0 0 0 0 18c1.1 0 1.8-.8 1.8-1.8 0-.5-.2-.9-.5-1.2-.3-.4-.5-.8-.5-1.3 0-1 .8-1.7 1.8-1.7H17a4 4 0 0 0 4-4C21 6.6 17 3 12 3Z"/>)"
    R"(<circle cx="7.5" cy="12" r=".6" fill="currentColor"/><circle cx="9" cy="8" r=".6" fill="currentColor"/>)"
    R"(<circle cx="13.5" cy="7" r=".6" fill="currentColor"/><circle cx="17" cy="10" r=".6" fill="currentColor"/>)",
    // 17 Settings: eight teeth around a hub.
    R"(<path d="M10.14 5.05L10.19 2.67L13.81 2.67L13.86 5.05L15.6 5.76L17.31 4.12L19.88 6.69L18.24 8.4L18.95 10.14L21.33 10.19L21.33 13.81L18.95 13.86L18.24 15.6L19.88 17.31L17.31 19.88L15.6 18.24L13.86 18.95L13.81 21.33L10.19 21.33L10.14 18.95L8.4 18.24L6.69 19.88L4.12 17.31L5.76 15.6L5.05 13.86L2.67 13.81L2.67 10.19L5.05 10.14L5.76 8.4L4.12 6.69L6.69 4.12L8.4 5.76Z"/>)"
    R"(<circle cx="12" cy="12" r="3"/>)",
    // 18 Sun
    R"(<circle cx="12" cy="12" r="4"/>)"
    R"(<path d="M18.8 12H21M16.81 16.81l1.55 1.55M12 18.8V21M7.19 16.81l-1.55 1.55M5.2 12H3M7.19 7.19 5.64 5.64M12 5.2V3M16.81 7.19l1.55-1.55"/>)",
    // 19 Moon
    R"(<path d="M20.5 14.5A8.5 8.5 0 1 1 9.5 3.5a8 8 0 0 0 11 11Z"/>)",
    // 20 Monitor
    R"(<rect x="2.5" y="3.5" width="19" height="13" rx="2"/><path d="M8.5 20.5h7"/><path d="M12 16.5v4"/>)",
    // 21 Trash
    R"(<path d="M3.5 6.5h17"/><path d="M18.5 6.5v12.5a2 2 0 0 1-2 2h-9a2 2 0 0 1-2-2V6.5"/>)"
    R"(<path d="M8.5 6.5v-2A1.5 1.5 0 0 1 10 3h4a1.5 1.5 0 0 1 1.5 1.5v2"/><path d="M10 11v6"/><path d="M14 11v6"/>)",
    // 22 Pencil
    R"(<path d="M16.5 3.5a2.1 2.1 0 0 1 3 3L7.5 18.5 3 20l1.5-4.5Z"/><path d="m14.5 5.5 3 3"/>)",
    // 23 Check
    R"(<path d="M4.5 12.5l5 5L19.5 7"/>)",
    // 24 Close
    R"(<path d="M6 6l12 12M18 6 6 18"/>)",
    // 25 ChevronUp
    R"(<path d="m6 15 6-6 6 6"/>)",
    // 26 ChevronDown
    R"(<path d="m6 9 6 6 6-6"/>)",
    // 27 ChevronRight
    R"(<path d="m9 6 6 6-6 6"/>)",
    // 28 ChevronLeft
    R"(<path d="m15 6-6 6 6 6"/>)",
    // 29 PanelLeft
    R"(<rect x="3" y="3.5" width="18" height="17" rx="2.5"/><path d="M9 3.5v17"/>)",
    // 30 Folder
    R"(<path d="M3.5 7.5V6a2 2 0 0 1 2-2h3.6a2 2 0 0 1 1.6.8l1.1 1.4a2 2 0 0 0 1.6.8h5.1a2 2 0 0 1 2 2v9a2 2 0 0 1-2 2H5.5a2 2 0 0 1-2-2Z"/>)",
    // 31 Music
    R"(<path d="M9 18V5.5l12-2V16"/><circle cx="6.5" cy="18" r="2.5"/><circle cx="18.5" cy="16" r="2.5"/>)",
    // 32 Upload
    R"(<path d="M4 15v3a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2v-3"/><path d="m7.5 8.5 4.5-4.5 4.5 4.5"/><path d="M12 4v11"/>)",
    // 33 More
    R"(<circle cx="5" cy="12" r="1" fill="currentColor"/><circle cx="12" cy="12" r="1" fill="currentColor"/>)"
    R"(<circle cx="19" cy="12" r="1" fill="currentColor"/>)",
    // 34 LogIn
    R"(<path d="M14 3.5h4a2 2 0 0 1 2 2v13a2 2 0 0 1-2 2h-4"/><path d="m10 7.5 4.5 4.5-4.5 4.5"/><path d="M14.5 12H3.5"/>)",
    // 35 LogOut
    R"(<path d="M10 20.5H6a2 2 0 0 1-2-2v-13a2 2 0 0 1 2-2h4"/><path d="m15.5 7.5 4.5 4.5-4.5 4.5"/><path d="M20 12H9.5"/>)",
    // 36 Key
    R"(<circle cx="7.5" cy="15.5" r="4"/><path d="m10.4 12.6 9.1-9.1"/><path d="m16.5 6.5 2.5 2.5"/><path d="m14 9 2 2"/>)",
    // 37 ExternalLink
    R"(<path d="M13.5 3.5h7v7"/><path d="M20.5 3.5 11 13"/>)"
    R"(<path d="M18 14v4.5a2 2 0 0 1-2 2H5.5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2H10"/>)",
    // 38 Sparkle
    R"(<path d="M12 4c.6 4.6 3.4 7.4 8 8-4.6.6-7.4 3.4-8 8-.6-4.6-3.4-7.4-8-8 4.6-.6 7.4-3.4 8-8Z"/>)",
    // 39 Disc
    R"(<circle cx="12" cy="12" r="9"/><circle cx="12" cy="12" r="2.5"/>)",
    // 40 Zap
    R"(<path d="M13 2.5 4.5 13.5h7l-1 8 8.5-11h-7Z"/>)",
    // 41 Expand
    R"(<path d="M14.5 3.5h6v6"/><path d="m20.5 3.5-7 7"/><path d="M9.5 20.5h-6v-6"/><path d="m3.5 20.5 7-7"/>)",
    // 42 Globe
    R"(<circle cx="12" cy="12" r="9"/><path d="M3 12h18"/><path d="M12 3a13.5 13.5 0 0 1 0 18 13.5 13.5 0 0 1 0-18Z"/>)",
    // 43 Info
    R"(<circle cx="12" cy="12" r="9"/><path d="M12 16.5v-5"/><path d="M12 8h.01"/>)",
    // 44 Warning
    R"(<path d="M10.3 4.1 2.7 17.5a2 2 0 0 0 1.7 3h15.2a2 2 0 0 0 1.7-3L13.7 4.1a2 2 0 0 0-3.4 0Z"/>)"
    R"(<path d="M12 9.5v4"/><path d="M12 17h.01"/>)",
    // 45 Heart
    R"(<path d="M12 20s-8-4.7-8-10.5A4.5 4.5 0 0 1 12 7a4.5 4.5 0 0 1 8 2.5C20 15.3 12 20 12 20Z"/>)",
    // 46 HeartFilled
    R"(<path d="M12 20s-8-4.7-8-10.5A4.5 4.5 0 0 1 12 7a4.5 4.5 0 0 1 8 2.5C20 15.3 12 20 12 20Z" fill="currentColor"/>)",
    // 47 Playlists
    R"(<rect x="3" y="7" width="14" height="14" rx="2"/><path d="M7 3.5h11.5a2 2 0 0 1 2 2V17"/>)"
    R"(<path d="m8.5 11 5 3-5 3Z" fill="currentColor"/>)",
    // 48 NoteLines
    R"(<path d="M3 5.5h16"/><path d="M3 10.5h11"/><path d="M3 15.5h6"/><path d="M17.5 19.5V11l3.5 1.2"/>)"
    R"(<circle cx="15" cy="19.5" r="2.5"/>)",
    // 49 Refresh
    R"(<path d="M20 12a8 8 0 1 1-1.07-4"/><path d="M19 3.5V8h-4.5"/>)",
    // 50 Download
    R"(<path d="M12 3.5v11"/><path d="m7.5 10 4.5 4.5 4.5-4.5"/><path d="M5 20h14"/>)",
    // 51 ListPlus
    R"(<path d="M3 6h12"/><path d="M3 11h12"/><path d="M3 16h8"/><path d="M18 12v8"/><path d="M14 16h8"/>)",
    // 52 Queue
    R"(<path d="M3 6h12"/><path d="M3 11h12"/><path d="M3 16h8"/><path d="M18.5 9v11"/><path d="m15.5 17 3 3 3-3"/>)",
    // 53 Spotify
    R"(<circle cx="12" cy="12" r="9.5"/><path d="M7 9.3c3.4-1 7.2-.7 10.3 1"/><path d="M7.6 12.6c2.8-.8 5.8-.5 8.3.9"/>)"
    R"(<path d="M8.3 15.7c2.2-.5 4.4-.3 6.3.7"/>)",
    // 54 YouTube
    R"(<rect x="2" y="5" width="20" height="14" rx="4"/><path d="m10 9 5 3-5 3Z" fill="currentColor"/>)",
    // 55 SoundCloud
    R"(<path d="M2.5 13.5v4"/><path d="M5 11.5v6"/><path d="M7.5 10v7.5"/>)"
    R"(<path d="M10 17.5V8.6a5.5 5.5 0 0 1 9.6 3 3 3 0 0 1-.1 5.9Z"/>)",
    // 56 AppleMusic
    R"(<rect x="3" y="3" width="18" height="18" rx="5"/><path d="M10 15.5V8l6-1.5V14"/>)"
    R"(<circle cx="8.5" cy="15.5" r="1.5"/><circle cx="14.5" cy="14" r="1.5"/>)",
    // 57 Grip
    R"(<circle cx="9" cy="6" r="1.5" fill="currentColor" stroke="none"/><circle cx="15" cy="6" r="1.5" fill="currentColor" stroke="none"/>)"
    R"(<circle cx="9" cy="12" r="1.5" fill="currentColor" stroke="none"/><circle cx="15" cy="12" r="1.5" fill="currentColor" stroke="none"/>)"
    R"(<circle cx="9" cy="18" r="1.5" fill="currentColor" stroke="none"/><circle cx="15" cy="18" r="1.5" fill="currentColor" stroke="none"/>)",
    // 58 Minus
    R"(<path d="M5 12h14"/>)",
    // 59 Film
    R"(<rect x="3" y="3" width="18" height="18" rx="2"/><path d="M7.5 3v18"/><path d="M16.5 3v18"/><path d="M3 12h18"/>)"
    R"(<path d="M3 7.5h4.5"/><path d="M3 16.5h4.5"/><path d="M16.5 7.5H21"/><path d="M16.5 16.5H21"/>)",
    // 60 Waveform
    R"(<path d="M2 12h1"/><path d="M6.5 9v6"/><path d="M10 5v14"/><path d="M13.5 7.5v9"/><path d="M17 10v4"/><path d="M20.5 12h1"/>)",
    // 61 SquareCheck
    R"(<rect x="3" y="3" width="18" height="18" rx="3"/><path d="m8 12 3 3 5-6"/>)",
    // 62 History: the arrow runs anticlockwise round the dial.
    R"(<path d="M3.5 12A8.5 8.5 0 1 0 6 6L3.5 8.5"/><path d="M3.5 4v4.5H8"/><path d="M12 7.5V12l3 2"/>)",
    // 63 Share
    R"(<path d="m15 4.5 5.5 5.5-5.5 5.5"/><path d="M20.5 10h-8A8.5 8.5 0 0 0 4 18.5v1"/>)",
    // 64 Image
    R"(<rect x="3" y="3" width="18" height="18" rx="2.5"/><circle cx="9" cy="9" r="2"/><path d="m21 15-4.5-4.5L6 21"/>)",
    // 65 Radio
    R"(<circle cx="12" cy="12" r="2"/><path d="M16.2 7.8a6 6 0 0 1 0 8.4"/><path d="M7.8 16.2a6 6 0 0 1 0-8.4"/>)"
    R"(<path d="M19.1 4.9a10 10 0 0 1 0 14.2"/><path d="M4.9 19.1a10 10 0 0 1 0-14.2"/>)",
};

}  // namespace tolvex::kit
