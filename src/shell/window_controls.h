#pragma once
// The window's own controls: minimise, maximise (restore while maximised) and close, at the end of the
// 52 px title strip. The main window has no platform title bar and the desktop draws no buttons over
// it, so without these a window manager's window could not be closed, minimised or maximised with the
// pointer. Round ghost buttons in the theme's colours, each with its name as tooltip and label; their
// presses stay theirs inside the strip. They command the window the shell runs in (nothing when none).
// Engine thread only; built by the shell in every width class.

#include "framework/ui/element/element.h"

namespace tolvex::shell {

inline constexpr const char* WINDOW_CONTROLS_TEST_ID = "window-controls";
inline constexpr const char* MINIMISE_TEST_ID = "window-minimise";
inline constexpr const char* MAXIMISE_TEST_ID = "window-maximise";
inline constexpr const char* CLOSE_TEST_ID = "window-close";
// The strip's right end that the controls take: three 28 px buttons, two 4 px gaps and 10 px after.
inline constexpr float WINDOW_CONTROLS_WIDTH_PX = 3 * 28.0f + 2 * 4.0f + 10.0f;

[[nodiscard]] framework::ui::Element window_controls();

}  // namespace tolvex::shell
