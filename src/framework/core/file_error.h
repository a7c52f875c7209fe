#pragma once
// FileError: why a file could not be read, as a kind the caller decides on (a missing file is often no
// fault at all; a file past the cap is told as such), the system's error number and a message for logs.
// Plain value; any thread.

#include "framework/core/error.h"

namespace framework::core {

enum class FileErrorKind {
    NotFound,    // no such file, or a path through something that is not a folder
    TooLarge,    // larger than the reader's cap
    Link,        // a symbolic link where a link is refused
    Folder,      // a folder where a file is wanted
    NotRegular,  // a FIFO, a socket or a device
    Refused,     // another user's file, one that others can write, or one this user may not read
    WrongSize,   // not the size it was written with
    System,      // any other failure of the system
};

struct FileError : Error<FileErrorKind> {
    int system_error = 0;  // the errno value; 0 where the fault is the file's form, not a system call's

    bool operator==(const FileError&) const = default;
};

// The error of an errno value: its kind, and its message ("it is a link" for ELOOP, else the system's).
[[nodiscard]] FileError file_error(int error_number);
// The same with the kind given: a fault the reader found, told with that errno's words, or with
// error_number 0, in words of its own ("it is not a regular file", "its size is not the size it was
// written with").
[[nodiscard]] FileError file_error(FileErrorKind kind, int error_number);

}  // namespace framework::core
