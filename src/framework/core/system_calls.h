#pragma once
// The system calls made on the data folder and the files in it (the store, the private folders and files,
// the data folder itself), all made through here: one seam where a test can fail any single call the way
// a disk or a busy system does (EIO, ENOSPC, EMFILE, EACCES, ...) and then check that nothing acknowledged
// was lost, as SQLite's I/O-error tests do. Without a test's hook each call is the system's own after one
// atomic load. Any thread; a hook is installed by a test while nothing else runs, and called on every
// thread that makes the calls.

#include <cstddef>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace framework::core::sys {

// What a call does, for the hook to pick by.
enum class Call {
    Open,          // open, openat
    Read,          // read, pread
    Write,         // write
    Seek,          // lseek
    Sync,          // fsync, of a file or a folder
    Status,        // fstat, fstatat
    Rename,        // renameat
    Unlink,        // unlinkat
    MakeFolder,    // mkdir, mkdirat
    ChangeMode,    // fchmod
    ChangeFlags,   // fcntl F_SETFL
    Duplicate,     // fcntl F_DUPFD_CLOEXEC
    Lock,          // flock
    List,          // a folder's listing opened (fdopendir on a duplicate)
    Close,         // close: the descriptor is closed even when the hook fails the call
};

// A test's hook. before() runs ahead of each call, with the name the call takes inside its folder (or
// its path) where it takes one, else nullptr: 0 lets the call run; a positive errno value fails it with
// that error; SKIP lets it succeed without reaching the system (for Sync: a test that does not need the
// physical disk is spared its flushes).
class FaultHook {
public:
    static constexpr int SKIP = -1;
    virtual ~FaultHook() = default;
    virtual int before(Call call, const char* name) = 0;
};

// nullptr removes the hook. The hook must outlive every call made while it is installed.
void set_fault_hook(FaultHook* hook);

[[nodiscard]] int open_at(int folder_fd, const char* name, int flags, mode_t mode = 0);
[[nodiscard]] ssize_t read_some(int fd, void* data, std::size_t size);
[[nodiscard]] ssize_t read_some_at(int fd, void* data, std::size_t size, off_t offset);
[[nodiscard]] ssize_t write_some(int fd, const void* data, std::size_t size);
[[nodiscard]] off_t seek(int fd, off_t offset, int whence);
[[nodiscard]] int sync(int fd);
[[nodiscard]] int status(int fd, struct stat* out);
[[nodiscard]] int status_at(int folder_fd, const char* name, struct stat* out, int flags);
[[nodiscard]] int rename_at(int from_fd, const char* from, int to_fd, const char* to);
int unlink_at(int folder_fd, const char* name, int flags);
[[nodiscard]] int make_folder_at(int folder_fd, const char* name, mode_t mode);
int change_mode(int fd, mode_t mode);
int change_flags(int fd, int flags);  // F_SETFL
[[nodiscard]] int duplicate(int fd);  // F_DUPFD_CLOEXEC
[[nodiscard]] int lock(int fd, int operation);  // flock
// A listing of the folder through a descriptor of its own (closed with closedir); nullptr on failure.
[[nodiscard]] DIR* open_listing(int folder_fd);
int close(int fd);

}  // namespace framework::core::sys
