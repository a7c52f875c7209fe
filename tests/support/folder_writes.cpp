#include "support/folder_writes.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace tolvex::testing {

FolderWrites::FolderWrites(const std::filesystem::path& folder)
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd < 0 || ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE) < 0) {
        std::perror("inotify");  // a broken test machine, not a finding
        std::abort();
    }
}

FolderWrites::~FolderWrites() {
    ::close(m_fd);
}

bool FolderWrites::next_write(std::chrono::milliseconds limit) {
    pollfd readable{m_fd, POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(limit.count()));
    if (ready <= 0)
        return ready < 0 && errno == EINTR;
    // Every event that queued up counts as one wake: the caller looks at the state once for them all.
    alignas(inotify_event) char events[4096];
    while (::read(m_fd, events, sizeof events) > 0) {
    }
    return true;
}

}  // namespace tolvex::testing
