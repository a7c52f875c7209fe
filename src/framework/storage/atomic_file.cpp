#include "framework/storage/atomic_file.h"

#include "framework/core/file_handle.h"
#include "framework/core/private_file.h"
#include "framework/core/system_calls.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace framework::storage {

namespace {

namespace sys = core::sys;

WriteFault failure(std::string_view step, const std::filesystem::path& path, int error,
                   WriteFaultKind kind = WriteFaultKind::NotWritten) {
    return WriteFault{{kind, std::string(step) + " " + path.string() + ": " + std::strerror(error)}, error};
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = sys::write_some(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes, flushes and closes a file just made; the error names the step.
std::expected<void, WriteFault> fill_new_file(core::FileHandle& file, const std::filesystem::path& path,
                                              std::string_view bytes) {
    // The creation mask may have taken bits from 0600; the file stays private all the same.
    if (sys::change_mode(file.get(), 0600) != 0)
        return std::unexpected(failure("cannot make private", path, errno));
    if (!write_all(file.get(), bytes))
        return std::unexpected(failure("cannot write", path, errno));
    if (sys::sync(file.get()) != 0)
        return std::unexpected(failure("cannot flush", path, errno));
    if (file.close_now() != 0)
        return std::unexpected(failure("cannot close", path, errno));
    return {};
}

}  // namespace

std::expected<void, WriteFault> replace_file(const std::filesystem::path& folder, std::string_view name,
                                             std::string_view temporary_name, std::string_view bytes) {
    core::FileHandle directory(sys::open_at(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.is_open())
        return std::unexpected(failure("cannot open the folder", folder, errno));
    return replace_file_at(directory.get(), folder, name, temporary_name, bytes);
}

std::expected<void, WriteFault> replace_file_at(int folder_fd, const std::filesystem::path& folder,
                                                std::string_view name, std::string_view temporary_name,
                                                std::string_view bytes, FolderFlush flush) {
    const std::string temporary(temporary_name);
    const std::string final_name(name);
    const auto temporary_path = folder / temporary;
    // A temporary file left by an older run is removed, and the new one must be made by this call: a
    // name planted by someone else (a link to another file) is never followed, truncated or written.
    if (sys::unlink_at(folder_fd, temporary.c_str(), 0) != 0 && errno != ENOENT)
        return std::unexpected(failure("cannot create", temporary_path, errno));
    if (auto written = write_new_file_at(folder_fd, folder, temporary, bytes); !written)
        return written;
    if (sys::rename_at(folder_fd, temporary.c_str(), folder_fd, final_name.c_str()) != 0) {
        auto failed = failure("cannot rename " + temporary_path.string() + " to", folder / final_name, errno);
        (void)sys::unlink_at(folder_fd, temporary.c_str(), 0);
        return std::unexpected(std::move(failed));
    }
    // Flushing the folder makes the rename durable. A file system that cannot flush folders says EINVAL.
    if (sys::sync(folder_fd) != 0 && flush == FolderFlush::Required && errno != EINVAL)
        return std::unexpected(failure("cannot flush the folder", folder, errno, WriteFaultKind::NotDurable));
    return {};
}

std::expected<void, WriteFault> write_new_file_at(int folder_fd, const std::filesystem::path& folder,
                                                  std::string_view name, std::string_view bytes) {
    const std::string file_name(name);
    const auto path = folder / file_name;
    core::FileHandle file(
        sys::open_at(folder_fd, file_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.is_open())
        return std::unexpected(failure("cannot create", path, errno));
    auto filled = fill_new_file(file, path, bytes);
    // Half a file under a name of the store would only wait for a sweep.
    if (!filled)
        (void)sys::unlink_at(folder_fd, file_name.c_str(), 0);
    return filled;
}

std::expected<std::string, core::FileError> read_whole_file(const std::filesystem::path& path,
                                                            std::uint64_t max_bytes) {
    core::FileHandle file(sys::open_at(AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.is_open())
        return std::unexpected(core::file_error(errno));
    return core::read_open_file(file.get(), max_bytes);
}

std::expected<std::string, core::FileError> read_store_file_at(int folder_fd, std::string_view name,
                                                               std::uint64_t max_bytes,
                                                               std::optional<std::uint64_t> expected_bytes) {
    return core::read_private_file(folder_fd, name,
                                   core::FileOpening{.max_bytes = max_bytes, .exact_bytes = expected_bytes});
}

}  // namespace framework::storage
