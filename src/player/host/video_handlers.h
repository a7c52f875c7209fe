#pragma once
// The playback host's side of the stage's local video element: the values the element follows (its
// volume on a loudness curve, its paused state) and the handlers of its media events, which write the
// position, duration and status back, advance the queue once per element at the end, and report errors.
// Engine thread only; the stage makes one ended guard per element it builds.

#include "framework/media/video_event.h"
#include "framework/reactive/cell.h"

#include <cstdint>
#include <string>

namespace tolvex::player {

// Seconds to whole milliseconds: x * 1000 in single precision, truncated; negative and NaN give 0, and
// results at or above 2^64 give the largest value.
[[nodiscard]] std::uint64_t seconds_to_ms(float seconds);

// The element's volume: the stored volume raised to the power 1.6 (0.5 gives about 0.33).
[[nodiscard]] float video_volume();

void on_video_duration(float duration_s);
void on_video_time(float position_s, float duration_s);
// Advances once per element: the guard is that element's.
void on_video_ended(const framework::reactive::FlagCell& ended_guard);
void on_video_error(const std::string& reason);

// Routes one event of the element to its handler.
void handle_video_event(const framework::media::VideoEvent& event, const framework::reactive::FlagCell& ended_guard);

}  // namespace tolvex::player
