#pragma once
// MediaCommand: one request from the system's media controls (a media key, a desktop widget, a
// remote) for the program's player. The numbering of play..seek_to matches the program's own media
// command kinds; seek_by and raise come after them.
// Plain value; any thread.

#include <cstdint>

namespace framework::desktop {

enum class MediaCommandKind : std::uint32_t {
    play = 0,
    pause = 1,
    toggle = 2,  // play or pause
    next = 3,
    previous = 4,
    stop = 5,
    seek_to = 6,  // `value`: the position to go to, in seconds from the start of the item
    seek_by = 7,  // `value`: seconds to move from the current position (negative goes back)
    raise = 8,    // show the program's window
};

struct MediaCommand {
    MediaCommandKind kind = MediaCommandKind::play;
    double value = 0;

    bool operator==(const MediaCommand&) const = default;
};

}  // namespace framework::desktop
