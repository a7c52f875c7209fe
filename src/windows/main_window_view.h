#pragma once
// The content of the main window: the stack of layers the whole interface lives in, later layers above
// earlier ones: the background image, the shell (built anew when the interface language changes, and
// only it), the player's host, the hidden web-view box, the dialog host and the toast host. It first
// writes the window it is built in into the window store, and it makes the toast and dialog hosts, so
// toasts and confirmation dialogs work from the moment the content exists (before, toasts are logged).
// Engine thread only; the framework builds it once, inside the main window's context, after the root
// made every store (the shell's, the settings, the player's).

#include "framework/reactive/memo.h"
#include "framework/ui/element/element.h"

namespace tolvex::windows {

// Test id of the element that fills the window.
inline constexpr const char* MAIN_WINDOW_ROOT_ID = "main-window";
inline constexpr const char* WEB_SOURCE_BOX_ID = "web-source-box";

// The user-interface language tag the shell is built for: the language the texts are looked up in, cut
// to 15 bytes ("en-US" when not valid text); compared as text.
[[nodiscard]] framework::reactive::Memo<std::string> create_ui_locale_memo();

[[nodiscard]] framework::ui::Element main_window_view();

}  // namespace tolvex::windows
