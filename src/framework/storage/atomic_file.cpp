#include "framework/storage/atomic_file.h"

#include "framework/core/in_parallel.h"
#include "framework/core/private_check.h"
#include "framework/storage/file_handle.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework::storage {

namespace {

std::string failure(std::string_view step, const std::filesystem::path& path, int error) {
    return std::string(step) + " " + path.string() + ": " + std::strerror(error);
}

// A file this large is read in pieces of about this size at once.
constexpr std::size_t READ_PIECE_BYTES = 1024 * 1024;

// The first `size` bytes of the file into `data`, in pieces read at once, each on its own thread: for a
// large kept value most of the read's time is the copy and the first touch of fresh pages, which spread
// over the cores. False when any piece comes back short or fails (the file changed, or cannot be read
// this way); the caller then reads it from the start in one pass.
bool read_in_pieces(int fd, char* data, std::size_t size) {
    const std::size_t count = core::pieces_for(size, READ_PIECE_BYTES);
    if (count < 2)
        return false;
    const std::size_t share = size / count + 1;
    const bool whole = core::all_in_parallel(count, [&](std::size_t k) {
        const std::size_t from = std::min(size, k * share);
        const std::size_t to = std::min(size, from + share);
        std::size_t done = from;
        while (done < to) {
            const ssize_t got = ::pread(fd, data + done, to - done, static_cast<off_t>(done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    });
    return whole && ::lseek(fd, static_cast<off_t>(size), SEEK_SET) == static_cast<off_t>(size);
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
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
std::expected<void, std::string> fill_new_file(FileHandle& file, const std::filesystem::path& path,
                                               std::string_view bytes) {
    // The creation mask may have taken bits from 0600; the file stays private all the same.
    if (::fchmod(file.get(), 0600) != 0)
        return std::unexpected(failure("cannot make private", path, errno));
    if (!write_all(file.get(), bytes))
        return std::unexpected(failure("cannot write", path, errno));
    if (::fsync(file.get()) != 0)
        return std::unexpected(failure("cannot flush", path, errno));
    if (file.close_now() != 0)
        return std::unexpected(failure("cannot close", path, errno));
    return {};
}

// The whole content of an open file. A regular file is read in one piece of its size and a byte more,
// which finds its end; anything else (or a file that grows meanwhile) in pieces that double.
std::expected<std::string, core::FileError> read_open_file(int fd, std::uint64_t max_bytes) {
    std::string bytes;
    int error = 0;
    bool at_end = false;
    // Reads into the text's own room, so the bytes are copied once (a kept library is megabytes).
    std::size_t in_pieces = 0;  // a regular file's size, to be read in pieces first
    const auto read_up_to = [&](std::size_t room) {
        const std::size_t had = bytes.size();
        bytes.resize_and_overwrite(had + room, [&](char* data, std::size_t size) {
            std::size_t used = had;
            if (had == 0 && in_pieces > 0 && in_pieces < size && read_in_pieces(fd, data, in_pieces))
                used = in_pieces;
            while (used < size) {
                const ssize_t got = ::read(fd, data + used, size - used);
                if (got < 0) {
                    if (errno == EINTR)
                        continue;
                    error = errno;
                    break;
                }
                if (got == 0) {
                    at_end = true;
                    break;
                }
                used += static_cast<std::size_t>(got);
            }
            return used;
        });
    };
    constexpr std::size_t PIECE_BYTES = 1 << 16;
    std::size_t room = PIECE_BYTES;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uint64_t>(status.st_size) <= max_bytes) {
        room = static_cast<std::size_t>(status.st_size) + 1;
        in_pieces = static_cast<std::size_t>(status.st_size);
    }
    while (!at_end && error == 0 && bytes.size() <= max_bytes) {
        // At the limit, one byte more tells a file of exactly the limit from a longer one.
        const std::uint64_t left = max_bytes - bytes.size();
        read_up_to(left == 0 ? 1 : static_cast<std::size_t>(std::min<std::uint64_t>(room, left)));
        room = std::max(bytes.size(), PIECE_BYTES);
    }
    if (error != 0)
        return std::unexpected(core::file_error(error));
    if (bytes.size() > max_bytes)
        return std::unexpected(core::file_error(EFBIG));
    return bytes;
}

}  // namespace

std::expected<void, std::string> replace_file(const std::filesystem::path& folder, std::string_view name,
                                              std::string_view temporary_name, std::string_view bytes) {
    FileHandle directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.is_open())
        return std::unexpected(failure("cannot open the folder", folder, errno));
    return replace_file_at(directory.get(), folder, name, temporary_name, bytes);
}

std::expected<void, std::string> replace_file_at(int folder_fd, const std::filesystem::path& folder,
                                                 std::string_view name, std::string_view temporary_name,
                                                 std::string_view bytes) {
    const std::string temporary(temporary_name);
    const std::string final_name(name);
    const auto temporary_path = folder / temporary;
    // A temporary file left by an older run is removed, and the new one must be made by this call: a
    // name planted by someone else (a link to another file) is never followed, truncated or written.
    if (::unlinkat(folder_fd, temporary.c_str(), 0) != 0 && errno != ENOENT)
        return std::unexpected(failure("cannot create", temporary_path, errno));
    if (auto written = write_new_file_at(folder_fd, folder, temporary, bytes); !written)
        return written;
    if (::renameat(folder_fd, temporary.c_str(), folder_fd, final_name.c_str()) != 0)
        return std::unexpected(failure("cannot rename " + temporary_path.string() + " to", folder / final_name, errno));
    // Flushing the folder makes the rename durable. The new content is already in place, so a file system
    // that cannot flush folders is no failure of the write.
    ::fsync(folder_fd);
    return {};
}

std::expected<void, std::string> write_new_file_at(int folder_fd, const std::filesystem::path& folder,
                                                   std::string_view name, std::string_view bytes) {
    const std::string file_name(name);
    const auto path = folder / file_name;
    FileHandle file(::openat(folder_fd, file_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.is_open())
        return std::unexpected(failure("cannot create", path, errno));
    return fill_new_file(file, path, bytes);
}

std::expected<std::string, core::FileError> read_whole_file(const std::filesystem::path& path,
                                                            std::uint64_t max_bytes) {
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.is_open())
        return std::unexpected(core::file_error(errno));
    return read_open_file(file.get(), max_bytes);
}

std::expected<FileHandle, core::FileError> open_store_file_at(int folder_fd, std::string_view name,
                                                              std::optional<std::uint64_t> expected_bytes) {
    using core::FileErrorKind;
    const std::string file_name(name);
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    FileHandle file(::openat(folder_fd, file_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.is_open())
        return std::unexpected(core::file_error(errno));
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return std::unexpected(core::file_error(errno));
    if (S_ISDIR(status.st_mode))
        return std::unexpected(core::file_error(EISDIR));
    if (!S_ISREG(status.st_mode))
        return std::unexpected(core::file_error(FileErrorKind::NotRegular, 0));
    switch (core::check_private_file(file.get(), status)) {
        case core::PrivacyFault::OtherOwner:
            return std::unexpected(core::FileError{{FileErrorKind::Refused, "it belongs to another user"}});
        case core::PrivacyFault::OpenToOthers:
            return std::unexpected(core::FileError{{FileErrorKind::Refused, "others can write it"}});
        case core::PrivacyFault::WrongType:  // a regular file, as seen above
        case core::PrivacyFault::None:
            break;
    }
    if (expected_bytes && static_cast<std::uint64_t>(status.st_size) != *expected_bytes)
        return std::unexpected(core::file_error(FileErrorKind::WrongSize, 0));
    // A regular file never blocks; the flag is dropped so that reads behave as usual.
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

std::expected<std::string, core::FileError> read_store_file_at(int folder_fd, std::string_view name,
                                                               std::uint64_t max_bytes,
                                                               std::optional<std::uint64_t> expected_bytes) {
    auto file = open_store_file_at(folder_fd, name, expected_bytes);
    if (!file)
        return std::unexpected(std::move(file.error()));
    auto bytes = read_open_file(file->get(), max_bytes);
    if (bytes && expected_bytes && bytes->size() != *expected_bytes)
        return std::unexpected(core::file_error(core::FileErrorKind::WrongSize, 0));
    return bytes;
}

}  // namespace framework::storage
