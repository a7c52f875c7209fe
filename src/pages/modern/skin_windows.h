#pragma once
// The desktop windows of a modern skin: one frameless window per entry of the host's windows list, keyed by
// the entry's lower-cased id and layout (a kept key keeps its window; a container that switches layouts
// gets a new one), id "wal-" and the lower-cased container id, titled after the container, floating above
// other windows while "always on top" is set (without being made again). Closing a secondary window hides
// its container in the engine, and the window goes when the update step drops it from the list; closing
// the main window leaves the skin player by the classic player's rule (back to the app's own interface,
// or quitting while the app's window is hidden). The windows cast no shadow and cannot be maximised; the
// main one comes to the front 60 ms after each skin choice, the others once, 60 ms after they are built.
// A window shows its layout's element tree, sized to the layout (at most 8192 a side), with an active
// flag of its own that fades layouts with an inactive alpha while another window is active. The list holds
// only the windows within the skin's room for window pixels (skin_window_list.h).
// Engine thread only; the windows live under the rows of the keyed list, so under the host.

#include "framework/desktop/desktop_window.h"
#include "framework/desktop/window_declaration.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"
#include "pages/modern/object_element.h"
#include "pages/modern/skin_window_list.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace tolvex::pages::modern {

// A window's content: the layout's element with the window's active flag, sized to the layout, handing
// the pointer's moves over it and its leaving to the engine.
[[nodiscard]] framework::ui::Element skin_window_content(const SkinWindow& entry, ActiveFlag active);

void skin_window_close_requested(framework::desktop::CloseRequest& request, std::uint32_t container, bool is_main);

// How a window is brought to the front; empty: the desktop's own request (tests count them instead).
using SkinWindowFocus = std::function<void(const framework::desktop::WindowHandle&)>;

[[nodiscard]] framework::desktop::WindowDeclaration skin_window_declaration(
    const SkinWindow& entry, framework::reactive::Memo<bool> always_on_top, SkinWindowFocus focus = {});

// The element holding the keyed list of windows over `windows`; it takes no room.
[[nodiscard]] framework::ui::Element skin_windows_view(framework::reactive::Signal<std::vector<SkinWindow>> windows,
                                                       framework::reactive::Memo<bool> always_on_top,
                                                       SkinWindowFocus focus = {});

// Whether a modern skin window is open and not hidden or minimised away. Reads untracked.
[[nodiscard]] bool modern_skin_window_shows();

}  // namespace tolvex::pages::modern
