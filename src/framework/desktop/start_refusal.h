#pragma once
// The words a refused start leaves: a line on standard error, and the same reason in a dialog wherever a
// screen can show one, since a program started from a desktop menu has no terminal to show the line. No
// dialog under a platform without a screen (offscreen, minimal): nobody could close it.
// Main thread; before the launcher's application exists the dialog makes one of its own, which ends with
// it.

#include <string>

namespace framework::desktop {

// "<name> cannot start: <reason>"
void tell_start_refused(int argc, char** argv, const std::string& name, const std::string& reason);

}  // namespace framework::desktop
