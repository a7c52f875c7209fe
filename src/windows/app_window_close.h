#pragma once
// What closing the main window does. The program runs until it is asked to quit, and no tray icon or
// menu offers a quit while the main window is hidden; so the close button quits the program while no
// skinned player window shows, and only while one shows does it hide the main window (the skinned
// player stays on screen and can bring the main window back).
// Engine thread only; the root gives it to the main window as its close-request hook.

#include "framework/desktop/window_declaration.h"

#include <functional>

namespace tolvex::windows {

// Whether a skinned player window is on screen now; the skinned players register it when they exist.
// Without one, no skinned window counts as showing. An empty function unregisters.
void set_skinned_player_probe(std::function<bool()> probe);
[[nodiscard]] bool is_skinned_player_showing();

// Marks the request handled and quits or hides as above; a request already handled is left alone.
void on_app_window_close_request(framework::desktop::CloseRequest& request);

}  // namespace tolvex::windows
