#pragma once
// The application data folder: where storage, logs, covers, skins and web profiles live.
// TOLVEX_DATA_DIR overrides it (tests point it at a temporary folder; it must be absolute); otherwise
// it is $XDG_DATA_HOME/tolvex (a relative XDG_DATA_HOME is ignored, as the XDG rules say), or
// ~/.local/share/tolvex with the home folder from HOME or the user database, never a shared folder.
// The program's files are only safe in a folder no one else can change: it must be a real folder (not
// a link), owned by this user, and not writable by group or others (one they may write is refused).
// Any thread: the path is computed once and never changes during a run.

#include "framework/core/error.h"
#include "framework/core/private_folder.h"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace framework::core {

// The folder's path; does not create it. Empty when no place for it is known (a relative
// TOLVEX_DATA_DIR, no home folder): ensure_data_folder() then says why.
const std::filesystem::path& data_folder();

// Why the data folder cannot be used. The message is one sentence.
enum class DataFolderErrorKind {
    NoPlace,     // no place for it is known
    Unsafe,      // a link, not a folder, another user's, or one others may write
    CannotMake,  // the system would not make it (a read-only or full disk, a parent without room for it)
    System,      // the system would not open it (too many open files, an I/O error): a later try may
};

struct DataFolderError : Error<DataFolderErrorKind> {
    int system_error = 0;  // the errno of the failed call, where one failed
};

// Creates the folder (and missing parents) with mode 0700 and checks that it is safe to use: a folder
// that group or others may write is refused, not tightened (what they put there may already be in it).
[[nodiscard]] std::expected<void, DataFolderError> prepare_data_folder();
// The same; kept for callers that only ask whether the folder can be used.
[[nodiscard]] std::expected<void, DataFolderError> ensure_data_folder();

// The data folder's descriptor, opened once prepare_data_folder() found it safe (it is prepared here
// when it was not yet) and kept for the run: the program's folders and files are reached from it.
[[nodiscard]] std::expected<int, DataFolderError> data_folder_handle();

// A folder directly inside the data folder ("Covers", "WebProfiles"), private to the user (0700)
// whatever the data folder's own mode: made when missing, tightened when it is ours and open to others,
// refused when it is a link or belongs to someone else (see private_folder.h, which keeps it open).
[[nodiscard]] std::expected<std::filesystem::path, FolderOpenFault> ensure_private_folder(std::string_view name);

// Test hook: forget the cached path so that a changed TOLVEX_DATA_DIR takes effect.
void reset_data_folder_for_tests();

}  // namespace framework::core
