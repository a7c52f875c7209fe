#pragma once
// What every way of playing shares: the failure report, the wait for the next player command or the end
// of a poll interval, and the local video record of the stage.
// Engine thread only; next_session_event inside the session's local task.

#include "framework/tasks/task.h"
#include "player/store/command_queue.h"
#include "player/store/player_types.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::player {

// How often each way looks at what it plays when no command comes.
inline constexpr std::chrono::milliseconds NATIVE_POLL{120};
inline constexpr std::chrono::milliseconds VIDEO_POLL{500};
inline constexpr std::chrono::milliseconds WEB_POLL{1500};

// The failure report: in one batch the status becomes stopped and the bar's message the text, then the
// text is shown as an error toast. `generation` stays, so no new session starts; the queue and the
// current index stay, so play starts the same item again.
void fail_playback(std::string text);

// The localised "player.failed" with its reason ("Playback failed: %{reason}").
[[nodiscard]] std::string failed_text(std::string_view reason);

// The next player command, or none when `interval` passed first. A queued command returns at once; a
// command that arrives while waiting wakes the session. The deadline is fixed at the first poll.
[[nodiscard]] framework::tasks::Task<std::optional<PlayerCommand>> next_session_event(
    std::chrono::milliseconds interval);

// In one batch: the stage's video record, and `video_paused` false.
void set_local_video(std::optional<VideoSource> source);

}  // namespace tolvex::player
