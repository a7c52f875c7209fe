#pragma once
// The words a refused start leaves: always a line on standard error, and, when the data folder itself
// cannot be made (a read-only or full disk under it), a dialog with the same reason, since a program
// started from a desktop has no terminal to show the line. Main thread, before the launcher's
// application exists; the dialog's own application ends with it.

#include <string>

namespace framework::desktop {

enum class RefusalNotice {
    Terminal,  // standard error only: a refusal of a folder that is not safe, or a wrong setting
    Dialog,    // standard error and a dialog, where a display is there to show one
};

// "<name> cannot start: <reason>"
void tell_start_refused(int argc, char** argv, const std::string& name, const std::string& reason,
                        RefusalNotice notice);

}  // namespace framework::desktop
