#pragma once
// Files dropped on a window, for the element that wants them: the handler is registered on the window
// around the current owner and removed when that owner is disposed. Each drop of file addresses
// (text/uri-list) calls the handler registered last once, with the addresses in order; the window
// refuses drags that carry no addresses, and every drag while no handler is registered.
// Engine thread only.

#include "framework/ui/window/window_surface.h"

namespace framework::ui {

// False outside a window (nothing is registered).
bool register_file_drop_handler(WindowSurface::FileDropHandler handler);

}  // namespace framework::ui
