#pragma once
// The checks that a folder or a file is this user's private one, written once for every caller: the data
// folder, the folders inside it, the store's folders and files, the instance lock and the socket's folder.
// A private entry is a real folder or a regular file (never a link: entries are opened with O_NOFOLLOW,
// paths looked at with lstat), belongs to this user, and grants group and others only what its caller
// allows; what one of ours must not grant them is taken away. Each caller words a file's refusal its own way.
// Any thread; plain calls on descriptors, paths and status records.

#include "framework/core/error.h"
#include "framework/core/private_folder.h"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace framework::core {

enum class EntryType { Folder, RegularFile };

// What keeps an entry from being private.
enum class PrivacyFault {
    None,
    WrongType,     // not the folder or regular file wanted (a link seen by lstat is one)
    OtherOwner,    // another user's
    OpenToOthers,  // group or others hold a permission the caller refuses
};

// What `status` says of an entry wanted as a `type` of this user's on which group and others hold none of
// the `refused` permissions (S_IRWXG | S_IRWXO: none at all). Changes nothing: for a look that must not write.
[[nodiscard]] PrivacyFault privacy_fault(const struct stat& status, EntryType type, mode_t refused);

// A private file of this user's: `fd` is open on it (O_NOFOLLOW) and `status` is its fstat. A regular file
// of ours that group and others cannot write; one they may read or run is made private (owner bits only),
// and on a read-only disk it is used as it is.
[[nodiscard]] PrivacyFault check_private_file(int fd, const struct stat& status);

// Checks an open folder as the data folder is checked; `what` names it in the sentence ("the data
// folder", "the folder"). Tightens one of ours that group or others may enter (`owner_only`) or write.
[[nodiscard]] std::expected<void, std::string> check_folder_handle(int fd, const std::filesystem::path& path,
                                                                   std::string_view what, bool owner_only);

// Why a folder could not be opened as a private one.
enum class FolderOpenFaultKind {
    CannotMake,  // it, or a folder on the way to it, could not be made
    CannotOpen,  // the system would not open it, or it is a link or not a folder
    Unsafe,      // another user's, or one of ours that could not be made private
};

struct FolderOpenFault : Error<FolderOpenFaultKind> {
    int system_error = 0;  // the errno of the failed making or opening; 0 for an unsafe folder
};

// Opens folder `name` of the open folder `parent_fd` (AT_FDCWD: `name` is a path), never through a link,
// and checks it by its descriptor with check_folder_handle(); `path` and `what` name it in the sentences.
[[nodiscard]] std::expected<FolderHandle, FolderOpenFault> open_checked_folder_at(int parent_fd, const char* name,
                                                                                  const std::filesystem::path& path,
                                                                                  std::string_view what,
                                                                                  bool owner_only);

// The folder at `path`, opened and checked as the data folder is (group and others lose write access);
// `make`: a missing one is made first, with its missing parents, private to the user (0700).
[[nodiscard]] std::expected<FolderHandle, FolderOpenFault> open_checked_folder(const std::filesystem::path& path,
                                                                               std::string_view what, bool make);

}  // namespace framework::core
