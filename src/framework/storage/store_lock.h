#pragma once
// StoreLock: one writer at a time for a store's folder. The writer holds an flock on "storage.lock" in the
// folder, reached through the folder's handle, for as long as its store lives; a second copy of the program
// on the same folder cannot take it and runs from memory, so the two never replace each other's small file
// or remove each other's value files. The file is private (0600) and stays in the folder; the lock is on
// the open file, so a copy that ends (or is killed) lets it go. Anything else under its name (a link, a
// dangling one, a FIFO, a folder, another user's file) holds no lock and no data: it is renamed
// "storage.lock.corrupt" and a lock file of ours is made in its place.
// SmallFileMark: the small file as a store read it, for a lock taken only after the read: a file that
// changed in between was written by another copy. One owner thread at a time (the store's, then its writer's).

#include "framework/core/error.h"
#include "framework/core/file_handle.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>

namespace framework::storage {

inline constexpr std::string_view LOCK_NAME = "storage.lock";
// Where something else found under LOCK_NAME is set aside.
inline constexpr std::string_view LOCK_ASIDE_NAME = "storage.lock.corrupt";

enum class LockFaultKind {
    Busy,     // another copy holds it
    Passing,  // a failure of the moment (too many open files, an I/O error): the next try may take it
    Failed,   // the lock file cannot be made or used (a read-only or full disk)
    // Something that is no lock file of ours stands under its name and could not be set aside: nothing
    // can be locked until the user removes it (the message says what it is and where).
    Blocked,
};

struct LockFault : core::Error<LockFaultKind> {
    int system_error = 0;
};

// The small file's identity, or nothing for a missing one.
struct SmallFileMark {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    // The modification time, which a write in place changes (a rename over the name gives a new inode).
    std::int64_t modified_ns = 0;
    // The status change time, which a copy of the file into place sets to its moment even when the copy
    // keeps the old modification time. Not part of the file's identity: the store's own read changes it
    // when it makes a file that others may read private.
    std::int64_t changed_ns = 0;
    bool operator==(const SmallFileMark& other) const {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
               modified_ns == other.modified_ns;
    }
};

class StoreLock {
public:
    // Takes the lock of the folder `folder_fd` (`folder` names it in messages), making the file when missing
    // and setting aside what stands in its place.
    [[nodiscard]] std::expected<void, LockFault> take(int folder_fd, const std::filesystem::path& folder);
    // Takes the lock for a store that read the small file before it held the lock, then tells whether the
    // small file is still the one `read` marks (true), or was replaced meanwhile by another copy, which the
    // lock now keeps from writing again (false). Without a mark nothing is compared (true). A mark that
    // cannot be read now is Passing, and the lock is let go.
    [[nodiscard]] std::expected<bool, LockFault> take_after_read(int folder_fd, const std::filesystem::path& folder,
                                                                 const std::optional<SmallFileMark>& read);
    bool is_held() const { return m_file.is_open(); }
    // Whether the lock held is on the file under its name in `folder_fd`: a folder made again since holds
    // a new one, which guards nothing until it is taken.
    [[nodiscard]] bool guards(int folder_fd) const;
    void release() { m_file.reset(); }

private:
    core::FileHandle m_file;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// The mark of the small file in `folder_fd` now; nothing when its status cannot be read (a failure other
// than a missing file).
[[nodiscard]] std::optional<SmallFileMark> mark_small_file(int folder_fd);

// "the app's storage in <folder> is used by another copy of the program, which holds <folder>/storage.lock;
// changes made here are kept in memory only"
[[nodiscard]] std::string in_use_text(const std::filesystem::path& folder);

}  // namespace framework::storage
