#pragma once
// MediaCommand: one request from the system's media controls (a media key, a desktop widget, a
// remote) for the program's player. The numbering of play..seek_to matches the program's own media
// command kinds; seek_by, raise and set_volume come after them.
// Plain value; any thread.

#include <cstdint>

namespace framework::desktop {

enum class MediaCommandKind : std::uint32_t {
    Play = 0,
    Pause = 1,
    Toggle = 2,  // play or pause
    Next = 3,
    Previous = 4,
    Stop = 5,
    SeekTo = 6,     // `value`: the position to go to, in seconds from the start of the item
    SeekBy = 7,     // `value`: seconds to move from the current position (negative goes back)
    Raise = 8,      // show the program's window
    SetVolume = 9,  // `value`: the volume asked for, 0 to 1 (the program clamps it)
};

struct MediaCommand {
    MediaCommandKind kind = MediaCommandKind::Play;
    double value = 0;

    bool operator==(const MediaCommand&) const = default;
};

}  // namespace framework::desktop
