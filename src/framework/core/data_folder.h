#pragma once
// The application data folder: where storage, logs, covers, skins and web profiles live.
// TOLVEX_DATA_DIR overrides it (tests point it at a temporary folder); otherwise it is
// $XDG_DATA_HOME/tolvex, or ~/.local/share/tolvex. The folder is private to the user (0700).
// Any thread: the path is computed once and never changes during a run.

#include <filesystem>

namespace framework::core {

// The folder's path; does not create it.
const std::filesystem::path& data_folder();

// Creates the folder (and its parents) with mode 0700 when missing; returns false when it cannot.
bool ensure_data_folder();

// Test hook: forget the cached path so that a changed TOLVEX_DATA_DIR takes effect.
void reset_data_folder_for_tests();

}  // namespace framework::core
