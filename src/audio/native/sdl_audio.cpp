#include "audio/native/sdl_audio.h"

#include <SDL.h>
#include <mutex>

namespace tolvex::audio {

namespace {

std::mutex& sdl_lock() {
    static std::mutex lock;
    return lock;
}

bool g_started = false;  // guarded by sdl_lock()

}  // namespace

std::expected<void, AudioError> ensure_sdl_audio() {
    std::lock_guard lock(sdl_lock());
    if (g_started)
        return {};
    // The program has its own signal handling; SDL must not take SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tolvex");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return std::unexpected(AudioError{AudioErrorKind::Output, SDL_GetError()});
    g_started = true;
    return {};
}

void quit_sdl_audio() {
    std::lock_guard lock(sdl_lock());
    if (!g_started)
        return;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_started = false;
}

}  // namespace tolvex::audio
