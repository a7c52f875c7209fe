#pragma once
// TmpfsFolder: a folder on a small tmpfs of its own, which a test fills as it likes and then makes full or
// read-only: the disk a program meets when its data folder takes no more writes. Mounting needs root;
// without it is_mounted() is false and why_not() says so (the test skips). Test thread only.

#include "support/temp_folder.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace tolvex::testing {

class TmpfsFolder {
public:
    explicit TmpfsFolder(std::size_t bytes = 4u << 20);
    ~TmpfsFolder();
    TmpfsFolder(const TmpfsFolder&) = delete;
    TmpfsFolder& operator=(const TmpfsFolder&) = delete;

    bool is_mounted() const { return m_is_mounted; }
    const std::string& why_not() const { return m_why_not; }
    // The mounted folder, private to the user (0700).
    const std::filesystem::path& path() const { return m_mount.path(); }

    // Writes a filler file until the tmpfs has no room left; true when it is full.
    bool fill();
    // Mounts the tmpfs again read-only; true when it is.
    bool make_read_only();

private:
    TempFolder m_mount;
    bool m_is_mounted = false;
    std::string m_why_not;
};

}  // namespace tolvex::testing
