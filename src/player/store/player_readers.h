#pragma once
// The player's readers. Each reads reactively (a memo, effect or view that calls one runs again when the
// value changes) unless its name says untracked; the actions and the session use the untracked forms so
// they never subscribe their caller. Each stops with "player::init runs in the root" before the store
// exists (read_volume with "settings::init runs in the root" before the settings).
// Engine thread only.

#include "persist/track.h"
#include "player/store/player_types.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tolvex::player {

// The current track: none without a current index, or when the index lies outside the queue.
[[nodiscard]] std::optional<Track> current_track();
[[nodiscard]] std::optional<Track> current_track_untracked();

[[nodiscard]] std::vector<Track> read_queue();
[[nodiscard]] std::vector<Track> read_queue_untracked();
[[nodiscard]] std::optional<std::uint64_t> read_current_queue_index();
[[nodiscard]] std::optional<PlayedFrom> read_origin();
[[nodiscard]] PlaybackStatus read_playback_status();
[[nodiscard]] std::uint64_t read_position_ms();
[[nodiscard]] std::optional<std::uint64_t> read_duration_ms();
[[nodiscard]] std::optional<std::string> read_player_message();
[[nodiscard]] std::uint64_t read_generation();
[[nodiscard]] StreamInfo read_stream_info();
// The stored volume of the settings, 0 to 1.
[[nodiscard]] float read_volume();
[[nodiscard]] float read_volume_untracked();
// The web playback page shown on the stage: none at all times (the stage shows local videos only).
[[nodiscard]] std::optional<WebVideo> read_video();
// The local video on the stage.
[[nodiscard]] std::optional<VideoSource> read_video_status();
[[nodiscard]] bool read_video_paused();

[[nodiscard]] std::size_t queue_len();
[[nodiscard]] std::size_t queue_len_untracked();

// The sum of the known durations of the queue, and whether every item has one (an empty queue: 0, true).
[[nodiscard]] std::pair<std::uint64_t, bool> queue_total_duration();

// An independent copy of a track (a Track owns all of its texts).
[[nodiscard]] inline Track clone_track(const Track& track) {
    return track;
}

}  // namespace tolvex::player
