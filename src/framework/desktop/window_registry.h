#pragma once
// The open desktop windows of the engine thread: found by identifier, the main window (the one the
// root component declared), and the window context: the window a view runs in, found from the current
// owner upwards, or the main window for code that runs outside every window (a store, a task).
// Engine thread only. A destroyed window leaves the registry at the next lookup.

#include "framework/desktop/desktop_window.h"

#include <optional>
#include <string_view>
#include <vector>

namespace framework::desktop {

// Called by DesktopWindow::open.
void register_window(const WindowHandle& window);

[[nodiscard]] std::vector<WindowHandle> open_windows();
[[nodiscard]] std::optional<WindowHandle> find_window(std::string_view id);

void set_main_window(const WindowHandle& window);
[[nodiscard]] std::optional<WindowHandle> main_window();

// The nearest window context from the current owner upwards, else the main window, else nothing.
[[nodiscard]] std::optional<WindowHandle> use_window();

}  // namespace framework::desktop
