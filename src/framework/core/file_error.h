#pragma once
// FileError: why a file could not be read, as a kind the caller decides on (a missing file is often no
// fault at all; a failure of the moment is tried again, while a file in the wrong form is not read at all),
// the system's error number and a message for logs. Plain value; any thread.

#include "framework/core/error.h"

#include <sys/types.h>

namespace framework::core {

enum class FileErrorKind {
    NotFound,      // no such file, or a path through something that is not a folder
    TooLarge,      // larger than the reader's cap
    Link,          // a symbolic link where a link is refused
    Folder,        // a folder where a file is wanted
    NotRegular,    // a FIFO, a socket or a device
    OtherOwner,    // another user's file
    OpenToOthers,  // a file of ours that group or others hold a refused permission on
    Refused,       // the system refuses it (EPERM; EACCES on a file that is not ours)
    WrongSize,     // not the size it was written with
    Passing,       // a failure of the moment (EIO, EMFILE, ENFILE, ENOMEM, EINTR, EAGAIN, EACCES on a file of
                   // ours): the file may read at the next try
    // Reading the open file (read, fstat) failed with another error: the file was there and opened, so
    // what the same errno says of a name (ENOENT, EISDIR on a network file system) says nothing of it.
    ReadFailed,
    System,        // any other failure of the system
};

struct FileError : Error<FileErrorKind> {
    int system_error = 0;  // the errno value; 0 where the fault is the file's form, not a system call's
    uid_t owner = 0;       // the file's owner, for OtherOwner

    bool operator==(const FileError&) const = default;
};

// The error of an errno value: its kind, and its message ("it is a link" for ELOOP, else the system's).
// EACCES is Refused here: only a reader that sees the file is ours calls it passing.
[[nodiscard]] FileError file_error(int error_number);
// The same with the kind given: a fault the reader found, told with that errno's words, or with
// error_number 0, in words of its own ("it is not a regular file", "its size is not the size it was
// written with", "it belongs to another user", "others can write it").
[[nodiscard]] FileError file_error(FileErrorKind kind, int error_number);

// The error of a read() or fstat() of a file already open: Passing for a failure of the moment, else
// ReadFailed, never a kind that judges the file's name.
[[nodiscard]] FileError read_error(int error_number);

// Whether the errno value is a failure of the moment, one a later try of the same call may not meet.
[[nodiscard]] bool is_passing_error(int error_number);

}  // namespace framework::core
