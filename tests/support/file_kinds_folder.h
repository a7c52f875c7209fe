#pragma once
// A folder holding one of each thing that may stand under a file's name, for the readers that tell them
// apart by the kind of their refusal: "plain" (twelve bytes, 0600), "shared" (one that others can write),
// "folder", "link" (to "plain") and "pipe" (a FIFO); and the check of one read against what is expected.
// Test-only; one test's thread.

#include "framework/core/file_error.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <expected>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvex::testing {

inline constexpr std::string_view PLAIN_FILE_BYTES = "twelve bytes";

class FileKindsFolder {
public:
    FileKindsFolder() {
        write_file(m_root.path() / "plain", PLAIN_FILE_BYTES);
        write_file(m_root.path() / "shared", "x");
        ::chmod((m_root.path() / "plain").c_str(), 0600);
        ::chmod((m_root.path() / "shared").c_str(), 0622);
        std::filesystem::create_directory(m_root.path() / "folder");
        std::filesystem::create_symlink(m_root.path() / "plain", m_root.path() / "link");
        ::mkfifo((m_root.path() / "pipe").c_str(), 0600);
        m_fd = ::open(m_root.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~FileKindsFolder() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileKindsFolder(const FileKindsFolder&) = delete;
    FileKindsFolder& operator=(const FileKindsFolder&) = delete;

    int fd() const { return m_fd; }

private:
    TempFolder m_root{"tolvex-file-kinds"};
    int m_fd = -1;
};

// `kind` none: the read gives the plain file's bytes; else it is refused with that kind and some words.
inline void expect_file_read(const std::expected<std::string, framework::core::FileError>& read,
                             std::optional<framework::core::FileErrorKind> kind) {
    ASSERT_EQ(read.has_value(), !kind);
    if (read) {
        EXPECT_EQ(*read, PLAIN_FILE_BYTES);
    } else {
        EXPECT_EQ(read.error().kind, *kind) << read.error();
        EXPECT_FALSE(read.error().message.empty());
    }
}

}  // namespace tolvex::testing
