#pragma once
// Connects the other areas' toast hooks to the toast host: the player's sink, the library's hook (also
// used by the history and the fetched playlists) and the storage's one "storage is full" notice per run.
// The areas stay free of this module, and this module does the wiring in one place that the root calls.
// Engine thread only; the hooks are process-wide and look the host up on every toast.

namespace tolvex::kit {

// Registers every hook. Safe to call more than once; toasts pushed before the host exists are logged.
void connect_toast_hooks();
// Unregisters them (tests, and the root's teardown).
void disconnect_toast_hooks();

}  // namespace tolvex::kit
