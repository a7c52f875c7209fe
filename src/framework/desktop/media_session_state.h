#pragma once
// MediaSessionState: what the media controls show, as the backend receives it: the record, the
// playback state, an identity for the current item (a serial that changes when the item does), the
// position at the last publish, the volume and what the controls may offer. MediaChanges says which
// parts differ from the previous publish, and whether the position jumped (a seek).
// Plain values; any thread.

#include "framework/desktop/now_playing.h"

#include <cstdint>

namespace framework::desktop {

enum class PlaybackState { Stopped, Playing, Paused };

struct MediaCapabilities {
    bool can_play = true;
    bool can_pause = true;
    bool can_go_next = true;
    bool can_go_previous = true;
    bool can_seek = true;
    bool can_control = true;

    bool operator==(const MediaCapabilities&) const = default;
};

struct MediaSessionState {
    NowPlaying now_playing;
    PlaybackState playback = PlaybackState::Stopped;
    std::uint64_t item_serial = 0;   // 0: no current item
    std::int64_t position_us = 0;    // at the last publish
    double volume = 1.0;             // 0 to 1
    MediaCapabilities capabilities;  // already narrowed: no seeking without an item and a duration

    bool has_item() const { return item_serial != 0; }
    std::int64_t duration_us() const { return static_cast<std::int64_t>(now_playing.duration * 1e6); }
};

enum class MediaChange : unsigned {
    None = 0,
    Metadata = 1u << 0,  // the item or its texts, duration or cover
    Playback = 1u << 1,  // playing, paused or stopped
    Capabilities = 1u << 2,
    Volume = 1u << 3,
    Seeked = 1u << 4,  // the position jumped within the same item
};

using MediaChanges = unsigned;

constexpr MediaChanges operator|(MediaChange a, MediaChange b) {
    return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
constexpr MediaChanges operator|(MediaChanges a, MediaChange b) {
    return a | static_cast<unsigned>(b);
}
constexpr bool has_change(MediaChanges changes, MediaChange change) {
    return (changes & static_cast<unsigned>(change)) != 0;
}

}  // namespace framework::desktop
