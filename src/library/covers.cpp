/*
 * Keeps cover pictures as files reached through an open folder handle. A write first asks
 * existing_cover and stops there on a hit; otherwise the bytes go to a hidden temporary file that
 * takes the final name by rename. write_cover_once opens the folder for one picture, while a
 * caller with many opens it once and calls write_cover_in directly. Failures come back as an empty
 * optional, without a reason.
 */
#include "library/covers.h"

#include "framework/core/data_folder.h"
#include "framework/core/engine_thread.h"
#include "framework/core/private_folder.h"
#include "library/new_id.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvex::library {

namespace {

// A single write may take only part of the bytes, so the view shrinks until it is empty: of 10
// bytes with 4 taken, the next call offers the last 6. An empty view succeeds without a call.
bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> app_data_path(std::string_view name) {
    framework::core::require_engine_thread();
    auto path = framework::core::ensure_private_folder(name);
    if (!path)
        return std::nullopt;
    return *path;
}

std::optional<CoverFolder> open_cover_folder(const std::filesystem::path& folder) {
    const auto covers = framework::core::private_folder(folder.filename().string());
    // Only the last name of `folder` is looked up, so a folder of the same name elsewhere would
    // resolve to the data folder's; comparing the paths turns that one down.
    if (!covers || covers->path != folder)
        return std::nullopt;
    return CoverFolder{covers->fd, covers->path};
}

std::optional<std::filesystem::path> existing_cover(const CoverFolder& folder, const std::string& file_name) {
    struct stat status {};
    // A symbolic link is judged as itself, not by its target, so it counts as missing.
    if (::fstatat(folder.fd, file_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
        status.st_size > 0)
        return folder.path / file_name;
    return std::nullopt;
}

std::optional<std::filesystem::path> write_cover_in(const CoverFolder& folder, const std::string& file_name,
                                                    std::string_view bytes) {
    if (auto existing = existing_cover(folder, file_name))
        return existing;
    // A name of its own per writer: two imports of one file may write the same cover at once, and the
    // last rename simply wins with the same bytes.
    const int dir = folder.fd;
    const std::string temporary = "." + file_name + "." + new_id() + ".tmp";
    const int fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    const bool written = write_all(fd, bytes);
    const bool closed = ::close(fd) == 0;
    // The rename comes after the close because a close can still report a failed write. Both names
    // are in one folder, so the file appears whole or not at all.
    if (!written || !closed || ::renameat(dir, temporary.c_str(), dir, file_name.c_str()) != 0) {
        ::unlinkat(dir, temporary.c_str(), 0);
        return std::nullopt;
    }
    return folder.path / file_name;
}

std::optional<std::filesystem::path> write_cover_once(const std::filesystem::path& folder, const std::string& file_name,
                                                      std::string_view bytes) {
    const auto covers = open_cover_folder(folder);
    if (!covers)
        return std::nullopt;
    return write_cover_in(*covers, file_name, bytes);
}

}  // namespace tolvex::library
