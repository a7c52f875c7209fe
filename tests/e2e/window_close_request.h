#pragma once
// Asks a window to close the way a window manager does: a WM_DELETE_WINDOW client message from a
// connection of our own to the test's X display (no window manager runs under the tests' Xvfb).
// Test thread only.

#include <string>

namespace tolvex::testing {

// False when the display could not be opened or the message not sent.
bool send_close_request(const std::string& display, unsigned long window);

}  // namespace tolvex::testing
