#pragma once
// The listener's words for why a local file or a stream could not play: each kind of the native
// engine's and the stream player's failures has a sentence in the interface language, which becomes the
// reason of "player.failed". The failure's own message (FFmpeg's, the system's, the program's) is
// written to the log with its kind, never shown.
// Engine thread only.

#include "audio/native/audio_error.h"
#include "audio/stream/stream_error.h"

#include <string>
#include <string_view>

namespace tolvex::player {

inline constexpr std::string_view PLAYER_LOG_TARGET = "kyv_app_tolvex::player";

// The locale key of each kind's sentence.
[[nodiscard]] std::string_view failure_key(audio::AudioErrorKind kind);
[[nodiscard]] std::string_view failure_key(audio::StreamErrorKind kind);

// Logs the failure's message and answers "player.failed" with its kind's sentence.
[[nodiscard]] std::string failed_playing(const audio::AudioError& error);
[[nodiscard]] std::string failed_playing(const audio::StreamError& error);

}  // namespace tolvex::player
