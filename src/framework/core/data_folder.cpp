#include "framework/core/data_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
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

std::string system_reason(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

// Makes every missing folder on the way to `path`, private to the user as the XDG rules ask.
std::expected<void, std::string> make_folders(const std::filesystem::path& path) {
    std::filesystem::path prefix;
    for (const auto& part : path) {
        prefix /= part;
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return std::unexpected(system_reason("cannot create the folder", prefix, errno));
    }
    return {};
}

enum class Openness {
    NoOtherWriters,  // group and others may read, never write
    OwnerOnly,       // group and others may do nothing
};

// Checks a folder that exists or was just made: a real folder of this user; tightened when it is ours.
std::expected<void, std::string> check_folder(const std::filesystem::path& path, const std::string& what,
                                              Openness openness) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return std::unexpected(system_reason("cannot use " + what, path, errno));
    if (S_ISLNK(status.st_mode))
        return std::unexpected(what + " " + path.string() + " is a link; only a real folder is used");
    if (!S_ISDIR(status.st_mode))
        return std::unexpected(what + " " + path.string() + " is not a folder");
    if (status.st_uid != ::geteuid())
        return std::unexpected(what + " " + path.string() + " belongs to another user (uid " +
                               std::to_string(status.st_uid) + ")");
    const mode_t refused = openness == Openness::OwnerOnly ? mode_t(S_IRWXG | S_IRWXO) : mode_t(S_IWGRP | S_IWOTH);
    const mode_t mode = status.st_mode & 07777;
    if ((mode & refused) != 0 && ::chmod(path.c_str(), mode & ~refused) != 0)
        return std::unexpected(system_reason("cannot make " + what + " private", path, errno));
    return {};
}

}  // namespace

const std::filesystem::path& data_folder() {
    return place().path;
}

std::expected<void, DataFolderError> prepare_data_folder() {
    using Kind = DataFolderError::Kind;
    const Place& where = place();
    if (where.path.empty())
        return std::unexpected(DataFolderError{Kind::NoPlace, where.error});
    if (auto made = make_folders(where.path); !made)
        return std::unexpected(DataFolderError{Kind::CannotMake, made.error()});
    if (auto checked = check_folder(where.path, "the data folder", Openness::NoOtherWriters); !checked)
        return std::unexpected(DataFolderError{Kind::Unsafe, checked.error()});
    return {};
}

std::expected<void, std::string> ensure_data_folder() {
    if (auto ready = prepare_data_folder(); !ready)
        return std::unexpected(ready.error().text);
    return {};
}

std::expected<std::filesystem::path, std::string> ensure_private_folder(std::string_view name) {
    if (auto ready = ensure_data_folder(); !ready)
        return std::unexpected(ready.error());
    const std::filesystem::path path = data_folder() / std::filesystem::path(std::string(name));
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return std::unexpected(system_reason("cannot create the folder", path, errno));
    if (auto checked = check_folder(path, "the folder", Openness::OwnerOnly); !checked)
        return std::unexpected(checked.error());
    return path;
}

void reset_data_folder_for_tests() {
    std::lock_guard lock(g_mutex);
    g_place.reset();
}

}  // namespace framework::core
