#pragma once
// SDL's audio subsystem for the native engine: started once, by the first output thread that needs
// it, and shut down only at the end of the process, after every engine has been stopped and joined.
// Any thread; the start and the shut-down are serialised by one lock.

#include "audio/native/audio_error.h"

#include <expected>

namespace tolvex::audio {

// Starts SDL audio when it is not running yet (honouring SDL_AUDIODRIVER). The error is an output one
// with SDL's text.
[[nodiscard]] std::expected<void, AudioError> ensure_sdl_audio();

// Shuts SDL audio down if this module started it. Call only when no engine runs.
void quit_sdl_audio();

}  // namespace tolvex::audio
