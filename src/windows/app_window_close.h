#pragma once
// What closing the main window does. The program runs until it is asked to quit, and no tray icon or
// menu offers a quit while the main window is hidden; so the close button quits the program.
// FIXME: while a skinned player window shows, closing hides the main window instead (the skinned player
// stays on screen and can bring it back); the skinned players are not built yet, so closing always quits.
// Engine thread only; the root gives it to the main window as its close-request hook.

#include "framework/desktop/window_declaration.h"

namespace tolvex::windows {

// Marks the request handled and quits as above; a request already handled is left alone.
void on_app_window_close_request(framework::desktop::CloseRequest& request);

}  // namespace tolvex::windows
