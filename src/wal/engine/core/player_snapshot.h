#pragma once
// PlayerSnapshot: the player's state as a skin's scripts and text objects see it, in the integer ranges
// skins expect (volume 0..255, balance and equalizer -127..127, repeat 0, 1 or -1). The page host builds
// one per frame; the engine keeps the last one and raises script events for what changed.
// Plain data; copies duplicate the texts.

#include <array>
#include <cstdint>
#include <string>

namespace tolvex::wal::engine {

struct PlayerSnapshot {
    std::string title;
    std::string artist;
    std::string album;
    std::string locator;  // path or address of the current item
    std::string info;     // the song information line
    std::array<std::int32_t, 10> eq_bands{};
    // No source feeds the level meters; they stay 0 and scripts read them as silence.
    std::int32_t vu_left = 0;
    std::int32_t vu_right = 0;
    std::int32_t status = 0;  // 1 playing, -1 paused, 0 stopped
    std::int32_t position_ms = 0;
    std::int32_t length_ms = 0;  // 0 or less when unknown
    std::int32_t volume = 0;
    std::int32_t pan = 0;
    std::int32_t bitrate = 0;      // kilobits per second, 0 or less when unknown
    std::int32_t sample_rate = 0;  // hertz, 0 or less when unknown
    std::int32_t eq_preamp = 0;
    std::int32_t repeat = 0;           // 0 off, 1 all, -1 the current item
    std::int32_t playlist_index = -1;  // the current item's place in the queue, -1 for none
    std::int32_t playlist_length = 0;
    bool eq_on = false;
    bool shuffle = false;

    bool operator==(const PlayerSnapshot&) const = default;
};

// The snapshot of a new engine: texts empty, numbers 0, except the volume 200 and the equalizer on.
[[nodiscard]] inline PlayerSnapshot initial_player_snapshot() {
    PlayerSnapshot snapshot;
    snapshot.volume = 200;
    snapshot.eq_on = true;
    return snapshot;
}

}  // namespace tolvex::wal::engine
