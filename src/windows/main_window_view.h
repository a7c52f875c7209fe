#pragma once
// The content of the main window. It first writes the window it is built in into the window store, so
// show_app_window and hide_app_window reach it; then it shows the interface's background with the
// program's name in the middle, in the theme's colours, while the layers of the full interface (the
// backdrop, the shell, the player host, the hidden web views, the dialog and toast hosts) are still to
// come. The playback side is already driven from here, so the media keys can play the kept queue.
// Engine thread only; the framework builds it once, inside the main window's context.

#include "framework/ui/element/element.h"

namespace tolvex::windows {

// Test id of the element that fills the window.
inline constexpr const char* MAIN_WINDOW_ROOT_ID = "main-window";

[[nodiscard]] framework::ui::Element main_window_view();

}  // namespace tolvex::windows
