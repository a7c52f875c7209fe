#pragma once
// The file and folder picker on Linux: a Qt file dialog per request. Plain file or single-folder
// choices use the desktop's own dialog where the platform theme has one; choices that mix files and
// folders, or take several folders, need Qt's own dialog, which can select both. A dialog opens in the
// folder the last chosen item was picked from during this run, else in the user's Music folder (the XDG
// user folder), else in the home folder: never in the program's working folder.
// Engine thread, with a QApplication present.

#include "framework/desktop/pick_request.h"

#include <QString>

#include <functional>

namespace framework::desktop {

// Shows an application-modal dialog for a checked request and calls `answer` once when it closes:
// chosen with the selected paths, or cancelled. Fails with `unavailable` when no QApplication exists.
void open_file_picker(const PickRequest& request, std::function<void(PickAnswer)> answer);

// Where the next picker opens (see above); an existing folder.
[[nodiscard]] QString picker_start_folder();

// The window title given to every picker dialog with an empty title, so tests can find it.
inline constexpr const char* DEFAULT_PICKER_TITLE = "Open";

}  // namespace framework::desktop
