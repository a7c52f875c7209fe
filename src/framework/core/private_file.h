#pragma once
// The one way a private file of this user's is opened and read: the store's files, the data folder's
// records, the sealed cookies, the blobs, the instance lock. The file is opened from its folder's handle,
// never through a link (unless the caller lets a link the user put there lead on), and never waiting for a
// FIFO's writer; then its status, read from the open descriptor, must show a regular file of this user's
// that group and others may not change, of the size the caller wants. Each caller words the refusals its
// own way; the kinds tell them apart. read_open_file() is the one loop that reads a file whole.
// Any thread; plain calls on descriptors (through core/system_calls.h).

#include "framework/core/file_error.h"
#include "framework/core/file_handle.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace framework::core {

// How strict the check of the file is.
enum class FileRule {
    // Group and others may not write it; one of ours they may read or run is made private (0600), and on a
    // read-only disk it is used as it is.
    NotWritableByOthers,
    // For a look that must not write: group and others may hold no permission at all, and nothing is
    // changed (a file the first rule would tighten is refused as OpenToOthers).
    OwnerOnly,
};

struct FileOpening {
    FileRule rule = FileRule::NotWritableByOthers;
    // O_RDONLY, or O_RDWR | O_CREAT for a file made when missing (0600).
    int access = 0;
    // A link stands where the user put it in a folder only they can write: it is followed, and what it leads
    // to is theirs to choose (its owner and mode are not checked).
    bool follows_link = false;
    std::optional<std::uint64_t> max_bytes;    // a larger file is TooLarge
    std::optional<std::uint64_t> exact_bytes;  // a file of another size is WrongSize
};

struct PrivateFile {
    FileHandle handle;
    struct stat status {};
};

// One name inside its folder: not empty, no separator or NUL, not "." or "..".
[[nodiscard]] bool is_one_name(std::string_view name);

// Opens folder/name as `how` says. The error's kind: NotFound, Link, Folder, NotRegular (a FIFO, a socket,
// a device), OtherOwner (with `owner`), OpenToOthers, TooLarge, WrongSize; a failure of the moment
// (EMFILE, EIO, ..., and EACCES on a file that is ours) is Passing; EINVAL for a name that is not one
// plain name inside the folder; a failed fstat of the opened file is a read's error (read_error()). The
// message is the kind's own words, or the system's.
[[nodiscard]] std::expected<PrivateFile, FileError> open_private_file_at(int folder_fd, std::string_view name,
                                                                         const FileOpening& how);

// The content of an open file from its current position to its end, at most `max_bytes` (TooLarge past
// them). A regular file is read in one piece of its size and a byte more, which finds its end; a large one
// in pieces read at once; anything else, or a file that grows meanwhile, in pieces that double. A file
// that shrinks while it is read gives what it still held (a caller that knows the size checks it). A read
// that fails is Passing or ReadFailed (read_error()): what its errno would say of a name does not apply.
[[nodiscard]] std::expected<std::string, FileError> read_open_file(int fd, std::uint64_t max_bytes);

// open_private_file_at(), then the file read whole; `how.exact_bytes`, when given, is checked again
// against what was read (a file that shrank meanwhile is WrongSize). `how.max_bytes` defaults to none.
[[nodiscard]] std::expected<std::string, FileError> read_private_file(int folder_fd, std::string_view name,
                                                                      const FileOpening& how);

}  // namespace framework::core
