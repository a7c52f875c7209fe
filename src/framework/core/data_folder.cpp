#include "framework/core/data_folder.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <system_error>

namespace framework::core {

namespace {

std::mutex g_mutex;
std::optional<std::filesystem::path> g_path;

std::filesystem::path compute_path() {
    if (const char* dir = std::getenv("TOLVEX_DATA_DIR"); dir && *dir)
        return std::filesystem::path(dir);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tolvex";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share" / "tolvex";
}

}  // namespace

const std::filesystem::path& data_folder() {
    std::lock_guard lock(g_mutex);
    if (!g_path)
        g_path = compute_path();
    return *g_path;
}

bool ensure_data_folder() {
    const auto& path = data_folder();
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return true;
    std::filesystem::create_directories(path, error);
    if (error)
        return false;
    ::chmod(path.c_str(), 0700);
    return true;
}

void reset_data_folder_for_tests() {
    std::lock_guard lock(g_mutex);
    g_path.reset();
}

}  // namespace framework::core
