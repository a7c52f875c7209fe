#include "support/tmpfs_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tolvex::testing {

TmpfsFolder::TmpfsFolder(std::size_t bytes) : m_mount("tolvex-tmpfs") {
    if (::geteuid() != 0) {
        m_why_not = "mounting a tmpfs needs root";
        return;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
        m_why_not = std::string("mount: ") + std::strerror(errno);
        return;
    }
    m_is_mounted = true;
}

TmpfsFolder::~TmpfsFolder() {
    // A program the test started may still hold a file open: the mount goes as soon as it lets go.
    if (m_is_mounted)
        ::umount2(path().c_str(), MNT_DETACH);
}

bool TmpfsFolder::fill() {
    const auto filler = path() / "filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::vector<char> block(64 * 1024, 'f');
    bool is_full = false;
    for (;;) {
        const ssize_t written = ::write(fd, block.data(), block.size());
        if (written > 0)
            continue;
        is_full = written < 0 && errno == ENOSPC;
        break;
    }
    // The last bytes go one at a time, so that not even a small file fits.
    while (is_full && ::write(fd, block.data(), 1) == 1) {
    }
    ::close(fd);
    return is_full;
}

bool TmpfsFolder::make_read_only() {
    return m_is_mounted && ::mount("tmpfs", path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

}  // namespace tolvex::testing
