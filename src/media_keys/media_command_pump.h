#pragma once
// The media command pump: every 100 ms it takes the commands that the system's media controls left on
// the process's media command queue (from any thread) and applies them to the player in order: play,
// pause, play or pause, next, previous, stop, seek to a position, seek by an offset, and raise (show the
// app window, through the root's wiring: show_app_window).
// Engine thread only; the root starts the pump and its owner's end stops it.

#include "framework/desktop/media_command.h"
#include "framework/tasks/spawn.h"

#include <chrono>
#include <cstdint>

namespace tolvex::media_keys {

inline constexpr std::chrono::milliseconds PUMP_PERIOD{100};

// Seconds to milliseconds for a seek: below 0 or NaN gives 0, the fraction of a millisecond is dropped,
// and at most 2^64 - 1.
[[nodiscard]] std::uint64_t seek_seconds_to_ms(double seconds);

// Applies one command to the player.
void apply_media_command(const framework::desktop::MediaCommand& command);
// Takes every waiting command and applies them in the order they came.
void drain_media_commands();

// Starts the pump as a local task under the current owner (the root).
framework::tasks::TaskHandle start_media_command_pump();

}  // namespace tolvex::media_keys
