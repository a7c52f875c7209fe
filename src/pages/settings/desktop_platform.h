#pragma once
// Whether the program runs on a desktop, as the framework's environment reports it: it decides whether
// the settings page offers open at login and Check for updates, and whether the root checks for updates.
// Engine thread only (it reads the installed core's environment, untracked: the platform never changes).

namespace tolvex::pages {

[[nodiscard]] bool is_desktop_platform();

}  // namespace tolvex::pages
