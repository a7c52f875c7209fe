#pragma once
// What the root ties together once every store exists: the wiring record of the calls that lower areas
// make into higher ones (wiring/root_wiring.h: showing the app window, reading the player's queue, the
// player's volume command, the local search), and the quit hook that stops and joins the stream and
// native audio threads. Both are undone when the root's scope ends.
// Engine thread only; the root calls it once, after the stores it connects exist.

namespace tolvex::root {

// Name of the quit hook that stops the audio threads (it shows in the log when it fails).
inline constexpr const char* AUDIO_QUIT_HOOK = "audio threads";

void register_root_wiring();

}  // namespace tolvex::root
