#include "framework/storage/store_lock.h"

#include "framework/core/private_file.h"
#include "framework/core/system_calls.h"
#include "framework/storage/store_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace framework::storage {

namespace {

namespace sys = core::sys;

LockFault lock_fault(LockFaultKind kind, std::string text, int error) {
    return LockFault{{kind, std::move(text)}, error};
}

}  // namespace

std::expected<void, LockFault> StoreLock::take(int folder_fd, const std::filesystem::path& folder) {
    release();
    const auto path = folder / LOCK_NAME;
    auto opened = core::open_private_file_at(folder_fd, LOCK_NAME, core::FileOpening{.access = O_RDWR | O_CREAT});
    if (!opened) {
        const auto& error = opened.error();
        const LockFaultKind kind =
            error.kind == core::FileErrorKind::Passing ? LockFaultKind::Passing : LockFaultKind::Failed;
        return std::unexpected(lock_fault(kind, "cannot use " + path.string() + ": " + error.message, error.system_error));
    }
    if (sys::lock(opened->handle.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK)
            return std::unexpected(lock_fault(LockFaultKind::Busy, in_use_text(folder), error));
        const LockFaultKind kind = core::is_passing_error(error) ? LockFaultKind::Passing : LockFaultKind::Failed;
        return std::unexpected(
            lock_fault(kind, "cannot lock " + path.string() + ": " + std::strerror(error), error));
    }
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
    const auto now = mark_small_file(folder_fd);
    if (!now) {
        const int error = errno;
        release();
        return std::unexpected(lock_fault(LockFaultKind::Passing,
                                          "cannot read the status of " + (folder / FILE_NAME).string() + ": " +
                                              std::strerror(error),
                                          error));
    }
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

std::optional<SmallFileMark> mark_small_file(int folder_fd) {
    const std::string name(FILE_NAME);
    struct stat status {};
    if (sys::status_at(folder_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::optional<SmallFileMark>(SmallFileMark{}) : std::nullopt;
    return SmallFileMark{true, status.st_dev, status.st_ino, static_cast<std::int64_t>(status.st_size),
                         static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec};
}

std::string in_use_text(const std::filesystem::path& folder) {
    return "the app's storage in " + folder.string() + " is used by another copy of the program, which holds " +
           (folder / LOCK_NAME).string() + "; changes made here are kept in memory only";
}

}  // namespace framework::storage
