#pragma once
// What closing the main window does. The program runs until it is asked to quit, and no tray icon or
// menu offers a quit while the main window is hidden; so the close button quits the program, except
// while a skinned player's window shows (the classic player's, or a modern skin's): then the main window
// closes and the program runs on (the skinned player stays on screen and can bring it back; closing the
// skinned player then returns to the modern player, since a closed main window counts as one the user can
// have back, unlike one the program hid).
// Engine thread only; the root gives it to the main window as its close-request hook.

#include "framework/desktop/window_declaration.h"

namespace tolvex::windows {

// Marks the request handled and quits or hides as above; a request already handled is left alone.
void on_app_window_close_request(framework::desktop::CloseRequest& request);

// Whether the classic player's window or a modern skin's window is open and not hidden or minimised away.
[[nodiscard]] bool skinned_player_shows();

}  // namespace tolvex::windows
