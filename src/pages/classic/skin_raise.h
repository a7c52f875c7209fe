#pragma once
// Bringing the skinned windows to the front: a window that watches skin choices comes forward 60 ms after
// each successful one (a second choice within that time replaces the pending raise; a window opened after
// a choice has already seen it; a closed window gets nothing), and a modern skin's secondary container
// window, like the classic player's window, comes forward once, 60 ms after it is built and not before
// the main window has been mapped: these open while the main window is being built, and the main window
// asks the desktop for the focus, which raises it, only once the window manager has mapped it, which on
// a busy machine can be long after. The raise is owned by the caller's owner, so closing the window first
// cancels it.
// Engine thread only.

#include "framework/desktop/desktop_window.h"

#include <chrono>
#include <functional>

namespace tolvex::pages::classic {

inline constexpr std::chrono::milliseconds RAISE_DELAY{60};

// What a raise needs of a window: whether it is open now, its focus request, and (tracked) whether the
// main window is out of the way: mapped, not shown, or the window itself. Left empty, it always is.
struct RaiseTarget {
    std::function<bool()> is_open;
    std::function<void()> focus;
    std::function<bool()> main_window_settled = {};
};

[[nodiscard]] RaiseTarget raise_target(const framework::desktop::WindowHandle& window);

// Watches the skin revision under the current owner.
void raise_on_skin_change(RaiseTarget target);
// One raise, 60 ms from now or once the main window has settled if that is later, under the current owner.
void raise_new_container_window(RaiseTarget target);

}  // namespace tolvex::pages::classic
