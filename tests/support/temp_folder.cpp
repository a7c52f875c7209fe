/*
 * Gives tests folders of their own on disk, whole-file reads and writes, and a temporary data
 * folder for the framework. The data folder object builds on the temporary one and swaps an
 * environment variable around its life, so such objects must be destroyed in reverse order of
 * their making.
 */
#include "support/temp_folder.h"

#include "framework/core/data_folder.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace tolvex::testing {

TempFolder::TempFolder(const std::string& prefix) {
    auto base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::error_code error;
        // True only when this call made the folder, so a name already taken leads to another
        // random one instead of sharing it.
        if (std::filesystem::create_directory(candidate, error)) {
            m_path = candidate;
            return;
        }
    }
    std::abort();
}

TempFolder::~TempFolder() {
    std::error_code error;
    // A test may have taken away its own rights on the folder, which would block the removal.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, error);
    std::filesystem::remove_all(m_path, error);
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ignored;  // a parent that cannot be made leaves the write to fail as it would anyway
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ScopedDataFolder::ScopedDataFolder() : m_folder("tolvex-data") {
    // A data folder others may write is refused, whatever the creation mask of the machine running the tests.
    std::filesystem::permissions(m_folder.path(), std::filesystem::perms::owner_all);
    if (const char* previous = std::getenv("TOLVEX_DATA_DIR"))
        m_previous = previous;
    ::setenv("TOLVEX_DATA_DIR", m_folder.path().c_str(), 1);
    framework::core::reset_data_folder_for_tests();
}

// The variable is put back before m_folder is destroyed, so it stops naming the folder before that
// is removed.
ScopedDataFolder::~ScopedDataFolder() {
    if (m_previous.empty())
        ::unsetenv("TOLVEX_DATA_DIR");
    else
        ::setenv("TOLVEX_DATA_DIR", m_previous.c_str(), 1);
    framework::core::reset_data_folder_for_tests();
}

}  // namespace tolvex::testing
