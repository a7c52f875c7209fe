#pragma once
// What the root ties together once every store exists: the wiring record of the calls that lower areas
// make into higher ones (wiring/root_wiring.h: showing the app window, reading the player's queue, the
// player's volume command, the local search), the quit hooks that stop and join the stream and native
// audio threads, read the kept records that still wait for a read once more (so what the run changed in
// them reaches the last write when the disk reads again), and keep the playback position of the moment.
// All are undone when the root's scope ends.
// Engine thread only; the root calls it once, after the stores it connects exist.

namespace tolvex::root {

// Names of the quit hooks (they show in the log when they fail), in the order they run.
inline constexpr const char* AUDIO_QUIT_HOOK = "audio threads";
inline constexpr const char* UNREAD_RECORDS_QUIT_HOOK = "kept records not read yet";
inline constexpr const char* POSITION_QUIT_HOOK = "kept position";

void register_root_wiring();

}  // namespace tolvex::root
