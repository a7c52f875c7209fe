#pragma once
// The application data folder: where storage, logs, covers, skins and web profiles live.
// TOLVEX_DATA_DIR overrides it (tests point it at a temporary folder; it must be absolute); otherwise
// it is $XDG_DATA_HOME/tolvex (a relative XDG_DATA_HOME is ignored, as the XDG rules say), or
// ~/.local/share/tolvex with the home folder from HOME or the user database, never a shared folder.
// The program's files are only safe in a folder no one else can change: it must be a real folder (not
// a link), owned by this user, and not writable by group or others (a folder of ours is tightened).
// Any thread: the path is computed once and never changes during a run.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace framework::core {

// The folder's path; does not create it. Empty when no place for it is known (a relative
// TOLVEX_DATA_DIR, no home folder): ensure_data_folder() then says why.
const std::filesystem::path& data_folder();

// Why the data folder cannot be used: no place for it, a folder that is not safe, or one the system
// would not make (a read-only or full disk, a parent without room for it). `text` is one sentence.
struct DataFolderError {
    enum class Kind { NoPlace, Unsafe, CannotMake };
    Kind kind;
    std::string text;
};

// Creates the folder (and missing parents) with mode 0700 and checks that it is safe to use; removes
// group and other write access from a folder of ours.
[[nodiscard]] std::expected<void, DataFolderError> prepare_data_folder();
// prepare_data_folder(), with the error's sentence alone.
[[nodiscard]] std::expected<void, std::string> ensure_data_folder();

// The data folder's descriptor, opened once prepare_data_folder() found it safe (it is prepared here
// when it was not yet) and kept for the run: the program's folders and files are reached from it.
[[nodiscard]] std::expected<int, std::string> data_folder_handle();

// A folder directly inside the data folder ("Covers", "WebProfiles"), private to the user (0700)
// whatever the data folder's own mode: made when missing, tightened when it is ours and open to others,
// refused when it is a link or belongs to someone else (see private_folder.h, which keeps it open).
[[nodiscard]] std::expected<std::filesystem::path, std::string> ensure_private_folder(std::string_view name);

// Test hook: forget the cached path so that a changed TOLVEX_DATA_DIR takes effect.
void reset_data_folder_for_tests();

}  // namespace framework::core
