/*
 * Sends each file and folder call through one gate that asks the installed hook for a verdict and
 * then fails the call, fakes its success or runs it. Most wrappers only hand guarded() a kind, a
 * name where there is one, and a lambda holding the real call, which a failing verdict leaves
 * unrun. open_listing() and close() ask for the verdict themselves, since one returns a pointer
 * and the other must run regardless. The hook pointer is the only state shared between threads.
 */
#include "framework/core/system_calls.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace framework::core::sys {

namespace {

std::atomic<FaultHook*> g_hook{nullptr};

// 0: make the call; FaultHook::SKIP: succeed without it; else the errno to fail with.
int verdict(Call call, const char* name = nullptr) {
    // Loaded once, so the null test and the call use the same pointer. Acquire pairs with the
    // release store in set_fault_hook(), so a thread that sees the hook also sees it fully built.
    FaultHook* hook = g_hook.load(std::memory_order_acquire);
    return hook ? hook->before(call, name) : 0;
}

// The usual failure of a call: -1 with errno set. Skipping is only for flushes; elsewhere it runs the call.
template <typename Result, typename Run>
Result guarded(Call call, Run run, const char* name = nullptr) {
    const int error = verdict(call, name);
    if (error > 0) {
        errno = error;
        return Result(-1);
    }
    // A faked 0 is harmless only for a flush: from a read it would mean end of file, and from an
    // open it would be descriptor 0.
    if (error == FaultHook::SKIP && call == Call::Sync)
        return Result(0);
    return run();
}

}  // namespace

void set_fault_hook(FaultHook* hook) {
    g_hook.store(hook, std::memory_order_release);
}

int open_at(int folder_fd, const char* name, int flags, mode_t mode) {
    return guarded<int>(Call::Open, [&] { return ::openat(folder_fd, name, flags, mode); }, name);
}

ssize_t read_some(int fd, void* data, std::size_t size) {
    return guarded<ssize_t>(Call::Read, [&] { return ::read(fd, data, size); });
}

ssize_t read_some_at(int fd, void* data, std::size_t size, off_t offset) {
    return guarded<ssize_t>(Call::Read, [&] { return ::pread(fd, data, size, offset); });
}

ssize_t write_some(int fd, const void* data, std::size_t size) {
    // Nothing here loops: a short count or EINTR goes back to the caller as it is.
    return guarded<ssize_t>(Call::Write, [&] { return ::write(fd, data, size); });
}

off_t seek(int fd, off_t offset, int whence) {
    return guarded<off_t>(Call::Seek, [&] { return ::lseek(fd, offset, whence); });
}

int sync(int fd) {
    return guarded<int>(Call::Sync, [&] { return ::fsync(fd); });
}

int status(int fd, struct stat* out) {
    return guarded<int>(Call::Status, [&] { return ::fstat(fd, out); });
}

int status_at(int folder_fd, const char* name, struct stat* out, int flags) {
    return guarded<int>(Call::Status, [&] { return ::fstatat(folder_fd, name, out, flags); }, name);
}

int rename_at(int from_fd, const char* from, int to_fd, const char* to) {
    // The hook is told the old name only.
    return guarded<int>(Call::Rename, [&] { return ::renameat(from_fd, from, to_fd, to); }, from);
}

int unlink_at(int folder_fd, const char* name, int flags) {
    return guarded<int>(Call::Unlink, [&] { return ::unlinkat(folder_fd, name, flags); }, name);
}

int make_folder_at(int folder_fd, const char* name, mode_t mode) {
    return guarded<int>(Call::MakeFolder, [&] { return ::mkdirat(folder_fd, name, mode); }, name);
}

int change_mode(int fd, mode_t mode) {
    return guarded<int>(Call::ChangeMode, [&] { return ::fchmod(fd, mode); });
}

int change_flags(int fd, int flags) {
    return guarded<int>(Call::ChangeFlags, [&] { return ::fcntl(fd, F_SETFL, flags); });
}

int duplicate(int fd) {
    return guarded<int>(Call::Duplicate, [&] { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); });
}

int lock(int fd, int operation) {
    return guarded<int>(Call::Lock, [&] { return ::flock(fd, operation); });
}

DIR* open_listing(int folder_fd) {
    const int error = verdict(Call::List);
    if (error > 0) {
        errno = error;
        return nullptr;
    }
    // closedir() also closes the descriptor under the listing, so it gets a duplicate and the
    // caller's folder_fd stays open.
    const int own = ::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0)
        return nullptr;
    DIR* listing = ::fdopendir(own);
    if (listing == nullptr) {
        // close() may overwrite errno, so the reason fdopendir() failed is kept across it.
        const int failure = errno;
        ::close(own);
        errno = failure;
    }
    return listing;
}

int close(int fd) {
    // A failed close still releases the descriptor (Linux), so the call is always made.
    const int error = verdict(Call::Close);
    const int closed = ::close(fd);
    // The hook's error is reported only over a successful close; a real failure keeps its own
    // errno.
    if (error > 0 && closed == 0) {
        errno = error;
        return -1;
    }
    return closed;
}

}  // namespace framework::core::sys
