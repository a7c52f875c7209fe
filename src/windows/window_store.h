#pragma once
// The window store: the app window (the main window) remembered once its content is built, so that
// code anywhere can bring it back or put it away: the classic and modern skin windows, the menus, the
// switch back to the modern player, a second launch and the media keys' "raise". Hiding does not end
// the program; show_app_window restores, shows and focuses the window. Until the main window's content
// has written the store, both commands do nothing.
// Engine thread only: one reactive value per engine thread, made on first use inside the root's scope.

#include "framework/desktop/desktop_window.h"
#include "framework/reactive/signal.h"

#include <optional>

namespace tolvex::windows {

using WindowStore = framework::reactive::Signal<std::optional<framework::desktop::WindowHandle>>;

// The store's handle; the first call on the engine thread makes the value (holding nothing) inside the
// root component's scope, or at the top level before the root has run. Later calls give the same one.
[[nodiscard]] WindowStore use_windows_store();

// A copy of the stored handle, or nothing (untracked).
[[nodiscard]] std::optional<framework::desktop::WindowHandle> read_window_handle(WindowStore store);

// Restores, shows and focuses the app window when the store holds it and it is still open.
void show_app_window();
// Hides the app window (it is not destroyed) when the store holds one.
void hide_app_window();
// Closes the app window as its close button does when the program lets it go: it reports itself closed,
// not hidden, and show_app_window opens it again (it is not destroyed). Nothing without a stored window.
void close_app_window();

}  // namespace tolvex::windows
