#pragma once
// The hooks that tie the stores to one another and to the platform, which each part leaves for the
// root to register so the parts need not know each other: the history records the plays the player
// starts; the local source searches the library and the found files; the library's import reaches the
// file picker; saving the queue as a playlist reads the player's queue; the player's "add files" runs
// the library's import; the settings and the media keys' "raise" show the app window; the shell's
// shortcuts reach the player; the other areas' toasts reach the toast host; and at quit the stream and
// native audio threads are stopped and joined. Each is unregistered when the root's scope ends.
// Engine thread only; the root calls it once, after the stores it connects exist.

namespace tolvex::root {

// Name of the quit hook that stops the audio threads (it shows in the log when it fails).
inline constexpr const char* AUDIO_QUIT_HOOK = "audio threads";

void register_root_hooks();

}  // namespace tolvex::root
