#include "framework/core/data_folder.h"

#include "framework/core/private_check.h"
#include "framework/core/private_folder.h"
#include "framework/core/system_calls.h"

#include <cerrno>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace framework::core {

namespace {

struct Place {
    std::filesystem::path path;  // empty when `error` says why there is none
    std::string error;
};

std::mutex g_mutex;
std::optional<Place> g_place;
// The data folder, opened once it was found safe; everything inside is reached from it.
std::mutex g_handle_mutex;
int g_handle = -1;

std::filesystem::path absolute_value_of(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

// HOME when it is an absolute path, else the user database's entry for this user.
std::filesystem::path home_folder() {
    if (auto home = absolute_value_of("HOME"); !home.empty())
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return std::filesystem::path(found->pw_dir);
    return {};
}

Place compute_place() {
    if (const char* dir = std::getenv("TOLVEX_DATA_DIR"); dir && *dir) {
        std::filesystem::path path(dir);
        if (!path.is_absolute())
            return {{}, "TOLVEX_DATA_DIR must be an absolute path, not \"" + std::string(dir) + "\""};
        return {path.lexically_normal(), {}};
    }
    if (auto xdg = absolute_value_of("XDG_DATA_HOME"); !xdg.empty())
        return {(xdg / "tolvex").lexically_normal(), {}};
    const auto home = home_folder();
    if (home.empty())
        return {{}, "no home folder: HOME is not set and the system names none for this user"};
    return {(home / ".local" / "share" / "tolvex").lexically_normal(), {}};
}

const Place& place() {
    std::lock_guard lock(g_mutex);
    if (!g_place)
        g_place = compute_place();
    return *g_place;
}

}  // namespace

const std::filesystem::path& data_folder() {
    return place().path;
}

std::expected<void, DataFolderError> prepare_data_folder() {
    using Kind = DataFolderErrorKind;
    const Place& where = place();
    if (where.path.empty())
        return std::unexpected(DataFolderError{{Kind::NoPlace, where.error}});
    std::lock_guard lock(g_handle_mutex);
    if (g_handle >= 0)
        return {};
    auto opened = open_checked_folder(where.path, "the data folder", true);
    if (!opened) {
        FolderOpenFault& fault = opened.error();
        // A link or a file in its place is no folder to use; a failure of the moment is tried again later.
        const bool is_unusable = fault.system_error == ELOOP || fault.system_error == ENOTDIR;
        Kind kind = Kind::System;
        if (fault.kind == FolderOpenFaultKind::CannotMake)
            kind = Kind::CannotMake;
        else if (fault.kind == FolderOpenFaultKind::Unsafe || is_unusable)
            kind = Kind::Unsafe;
        return std::unexpected(DataFolderError{{kind, std::move(fault.message)}, fault.system_error});
    }
    // Checked by its handle, and kept: a folder swapped in under its path later is never reached.
    g_handle = opened->release();
    return {};
}

std::expected<void, DataFolderError> ensure_data_folder() {
    return prepare_data_folder();
}

std::expected<int, DataFolderError> data_folder_handle() {
    if (auto ready = ensure_data_folder(); !ready)
        return std::unexpected(ready.error());
    std::lock_guard lock(g_handle_mutex);
    return g_handle;
}

std::expected<std::filesystem::path, FolderOpenFault> ensure_private_folder(std::string_view name) {
    auto folder = private_folder(name);
    if (!folder)
        return std::unexpected(folder.error());
    return folder->path;
}

void reset_data_folder_for_tests() {
    forget_private_folders();
    {
        std::lock_guard lock(g_handle_mutex);
        if (g_handle >= 0)
            (void)sys::close(g_handle);
        g_handle = -1;
    }
    std::lock_guard lock(g_mutex);
    g_place.reset();
}

}  // namespace framework::core
