#pragma once
// The checks that a folder or a file is this user's private one, written once for every caller: the data
// folder, the folders inside it, the store's folders and files, the instance lock and the socket's folder.
// A private entry is a real folder or a regular file (never a link: entries are opened with O_NOFOLLOW,
// paths looked at with lstat), belongs to this user, and grants group and others only what its caller
// allows; what one of ours inside the data folder must not grant them is taken away, while a data folder
// others may write is refused (what they planted may already be in it). Files are opened by
// private_file.h, which uses these checks. Any thread; plain calls on descriptors, paths and status records.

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

// What a folder may grant group and others.
enum class FolderRule {
    // The data folder (and a store's folder of its own): they may read and enter it, the user's choice; one
    // they may write is refused, never tightened.
    NotWritableByOthers,
    // A folder inside the data folder: one of ours that grants them anything is made private (0700).
    OwnerOnly,
};

// Checks an open folder by its descriptor; `what` names it in the sentence ("the data folder", "the
// folder"). The fault is Unsafe (not a folder, another user's, open to others against the rule, or one that
// could not be made private), or CannotOpen when its status cannot be read.
[[nodiscard]] std::expected<void, FolderOpenFault> check_folder_handle(int fd, const std::filesystem::path& path,
                                                                       std::string_view what, FolderRule rule);

// Opens folder `name` of the open folder `parent_fd` (AT_FDCWD: `name` is a path), never through a link,
// and checks it by its descriptor with check_folder_handle(); `path` and `what` name it in the sentences.
[[nodiscard]] std::expected<FolderHandle, FolderOpenFault> open_checked_folder_at(int parent_fd, const char* name,
                                                                                  const std::filesystem::path& path,
                                                                                  std::string_view what,
                                                                                  FolderRule rule);

// The folder at `path`, opened and checked as the data folder is (NotWritableByOthers); `make`: a missing
// one is made first, with its missing parents, private to the user (0700).
[[nodiscard]] std::expected<FolderHandle, FolderOpenFault> open_checked_folder(const std::filesystem::path& path,
                                                                               std::string_view what, bool make);

}  // namespace framework::core
