#pragma once
// FileVerdict: what a failure to open or read one of the store's files proves of the file, and so what the
// store does with it. Every file of the store is judged here, by its role, in one table: the same failure
// never gets two answers in two places, and where the roles answer differently the table says so.
// Any thread: a pure function.

#include "framework/core/file_error.h"

namespace framework::storage {

// The store's files, by what they are to it.
enum class StoreFileRole {
    Small,      // "storage.json": every value names through it
    Value,      // a large value's file, inside the values folder (already checked as this user's alone)
    KeptAside,  // "storage.json.corrupt": read only for the files it names, which no sweep may remove
    Lock,       // "storage.lock": holds no data, only the lock
};

enum class FileVerdict {
    Missing,  // nothing stands under the name
    // What stands there is no file of the store (a link, a FIFO, a device, a file of another size, ...): it
    // holds nothing the store could use, so it is set aside under another name (its bytes stay) and the
    // store goes on without it. For the kept-aside small file: it names no file.
    Foreign,
    // Not to be used this run and left as it is: the store keeps its changes in memory (the small file), or
    // cannot tell what it names (the kept-aside small file), or cannot lock (the lock file: its writer tries
    // again before each write).
    Refused,
    // A failure of the moment, or one that proves nothing of the file: it stays as it is and is read again
    // at its next use.
    Passing,
};

// The verdict on `error`, met opening or reading the file of `role`.
//
//                         Small     Value     KeptAside  Lock
//   NotFound              Missing   Missing   Missing    Missing
//   Link, NotRegular      Foreign   Foreign   Foreign    Foreign
//   Folder                Refused   Foreign   Foreign    Foreign
//   OtherOwner,           Refused   Foreign   Refused    Foreign
//     OpenToOthers
//   TooLarge, WrongSize   Refused   Foreign   Refused    Foreign
//   Refused (EPERM, ...)  Passing   Passing   Refused    Foreign
//   Passing, ReadFailed   Passing   Passing   Refused    Passing
//   System                Passing   Passing   Refused    Refused
//
// The small file names every value: one of another user's, or past the cap, or a folder in its place is
// left for the user and the store runs from memory, while inside the values folder, which is checked as
// this user's alone, the same proves the one file damaged. The lock holds no data: anything under its name
// that is not a plain file of this user's is set aside, so the store can write. A kept-aside file that
// cannot be read may name any file: none is swept.
[[nodiscard]] FileVerdict verdict_of(StoreFileRole role, const core::FileError& error);

}  // namespace framework::storage
