#pragma once
// FileHandle: an open file or folder descriptor that closes itself. The data folder's files are reached
// through a handle of their folder (openat and its kin), so a folder renamed or replaced by a link while
// the program runs is never followed into. Any thread; one owner.

#include "framework/core/system_calls.h"

#include <utility>

namespace framework::core {

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle() { reset(); }
    FileHandle(FileHandle&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int get() const { return m_fd; }
    bool is_open() const { return m_fd >= 0; }
    void reset() {
        if (m_fd >= 0)
            (void)sys::close(m_fd);
        m_fd = -1;
    }
    // The descriptor, now the caller's to close.
    [[nodiscard]] int release() { return std::exchange(m_fd, -1); }
    // Closes now and reports the result: close can report a delayed write error.
    int close_now() { return m_fd < 0 ? 0 : sys::close(std::exchange(m_fd, -1)); }

private:
    int m_fd = -1;
};

}  // namespace framework::core
