/*
 * Takes a non-blocking exclusive flock on the lock file of a folder and tells whether it still
 * covers that folder. An open judged Foreign has the entry renamed aside and is tried once more;
 * after the flock succeeds, the handle is kept together with the device and inode of the file it
 * opened. Those two numbers are what a later check compares with the file then under the name. A
 * store that read its small file before locking passes the mark of that read, which is compared
 * with a fresh mark once the lock is held.
 */
#include "framework/storage/store_lock.h"

#include "framework/core/private_file.h"
#include "framework/core/system_calls.h"
#include "framework/log/log.h"
#include "framework/storage/file_verdict.h"
#include "framework/storage/storage.h"
#include "framework/storage/store_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace framework::storage {

namespace {

namespace sys = core::sys;

// The seconds are widened to 64 bits before the multiplication, so a narrower time_t cannot
// overflow in it: 2 s and 5 ns give 2000000005.
std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

LockFault lock_fault(LockFaultKind kind, std::string text, int error) {
    return LockFault{{kind, std::move(text)}, error};
}

std::expected<core::PrivateFile, core::FileError> open_lock_file(int folder_fd) {
    return core::open_private_file_at(folder_fd, LOCK_NAME, core::FileOpening{.access = O_RDWR | O_CREAT});
}

// Moves what stands under the lock's name (`why` it is no lock file) aside. Only what was looked at is
// moved: a lock file another copy made between the look and the rename goes back, and is tried again.
std::expected<void, LockFault> set_aside(int folder_fd, const std::filesystem::path& folder,
                                         const core::FileError& why) {
    // Copied into strings because the calls below need a terminated name, which a string_view does
    // not promise.
    const std::string name(LOCK_NAME);
    const std::string aside(LOCK_ASIDE_NAME);
    const auto path = folder / name;
    // The error comes in as a value, so building the path and the message cannot change the number
    // that picks the kind.
    const auto failed = [&](std::string_view step, int error) {
        const LockFaultKind kind = core::is_passing_error(error) ? LockFaultKind::Passing : LockFaultKind::Failed;
        return std::unexpected(lock_fault(kind, std::string(step) + " " + path.string() + ": " + std::strerror(error), error));
    };
    struct stat before {};
    if (sys::status_at(folder_fd, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return {};  // gone meanwhile: a lock file is made in its place
        return failed("cannot use", errno);
    }
    // A file set aside earlier is replaced by this rename. Where the system refuses the rename for
    // a lasting reason, such as a folder standing under the aside name, the fault is Blocked.
    if (sys::rename_at(folder_fd, name.c_str(), folder_fd, aside.c_str()) != 0) {
        const int error = errno;
        if (core::is_passing_error(error))
            return failed("cannot set aside", error);
        return std::unexpected(lock_fault(LockFaultKind::Blocked,
                                          "cannot use " + path.string() + ": " + why.message +
                                              ", and it could not be set aside as " + (folder / aside).string() +
                                              " (" + std::strerror(error) + "); nothing is written until it is removed",
                                          error));
    }
    struct stat moved {};
    // A rename keeps device and inode, so a different pair under the aside name shows that another
    // entry was moved. If this status cannot be read, the move counts as done.
    if (sys::status_at(folder_fd, aside.c_str(), &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
        (moved.st_dev != before.st_dev || moved.st_ino != before.st_ino)) {
        (void)sys::rename_at(folder_fd, aside.c_str(), folder_fd, name.c_str());
        return failed("cannot set aside", EAGAIN);
    }
    log::error(LOG_TARGET, "cannot use " + path.string() + ": " + why.message + "; it was set aside as " +
                               (folder / aside).string());
    return {};
}

}  // namespace

std::expected<void, LockFault> StoreLock::take(int folder_fd, const std::filesystem::path& folder) {
    // An flock belongs to the open file, so a lock this object still held would make its own
    // second open look Busy. A take that fails therefore also leaves no lock held.
    release();
    const auto path = folder / LOCK_NAME;
    auto opened = open_lock_file(folder_fd);
    if (!opened && verdict_of(StoreFileRole::Lock, opened.error()) == FileVerdict::Foreign) {
        if (auto aside = set_aside(folder_fd, folder, opened.error()); !aside)
            return std::unexpected(std::move(aside.error()));
        // One set-aside per call: if the second open is judged Foreign again, the fault below is
        // Failed and nothing more is moved.
        opened = open_lock_file(folder_fd);
    }
    if (!opened) {
        const auto& error = opened.error();
        const LockFaultKind kind = verdict_of(StoreFileRole::Lock, error) == FileVerdict::Passing
                                       ? LockFaultKind::Passing
                                       : LockFaultKind::Failed;
        return std::unexpected(lock_fault(kind, "cannot use " + path.string() + ": " + error.message, error.system_error));
    }
    // LOCK_NB makes a lock held elsewhere return EWOULDBLOCK at once instead of stopping the
    // thread until the other copy ends.
    if (sys::lock(opened->handle.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK)
            return std::unexpected(lock_fault(LockFaultKind::Busy, in_use_text(folder), error));
        const LockFaultKind kind = core::is_passing_error(error) ? LockFaultKind::Passing : LockFaultKind::Failed;
        return std::unexpected(
            lock_fault(kind, "cannot lock " + path.string() + ": " + std::strerror(error), error));
    }
    // Stored after the flock has succeeded, so is_held() stays false on each failing path above.
    // The identity is that of the opened file, not of whatever has the name by now.
    m_device = opened->status.st_dev;
    m_inode = opened->status.st_ino;
    m_file = std::move(opened->handle);
    return {};
}

std::expected<bool, LockFault> StoreLock::take_after_read(int folder_fd, const std::filesystem::path& folder,
                                                          const std::optional<SmallFileMark>& read) {
    if (auto taken = take(folder_fd, folder); !taken)
        return std::unexpected(std::move(taken.error()));
    if (!read)
        return true;
    // Marked after the lock is taken: with the order reversed, another copy could write between
    // the mark and the lock unnoticed.
    const auto now = mark_small_file(folder_fd);
    if (!now) {
        // Saved before release(), whose close may overwrite errno.
        const int error = errno;
        release();
        return std::unexpected(lock_fault(LockFaultKind::Passing,
                                          "cannot read the status of " + (folder / FILE_NAME).string() + ": " +
                                              std::strerror(error),
                                          error));
    }
    // False still leaves the lock held. A file missing at the read and present now differs in
    // `exists`; one missing both times compares equal.
    return *now == *read;
}

bool StoreLock::guards(int folder_fd) const {
    if (!is_held())
        return false;
    struct stat named {};
    const std::string name(LOCK_NAME);
    // A status that cannot be read now proves nothing: the lock is taken as still guarding.
    if (sys::status_at(folder_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return errno != ENOENT;
    return named.st_dev == m_device && named.st_ino == m_inode;
}

// A missing file gives a mark with `exists` false, while nothing means a failure whose errno the
// caller reads right after. A link under the name is marked itself, not its target.
std::optional<SmallFileMark> mark_small_file(int folder_fd) {
    const std::string name(FILE_NAME);
    struct stat status {};
    if (sys::status_at(folder_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::optional<SmallFileMark>(SmallFileMark{}) : std::nullopt;
    return SmallFileMark{true, status.st_dev, status.st_ino, static_cast<std::int64_t>(status.st_size),
                         nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

std::string in_use_text(const std::filesystem::path& folder) {
    return "the app's storage in " + folder.string() + " is used by another copy of the program, which holds " +
           (folder / LOCK_NAME).string() + "; changes made here are kept in memory only";
}

}  // namespace framework::storage
