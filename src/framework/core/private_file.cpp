#include "framework/core/private_file.h"

#include "framework/core/in_parallel.h"
#include "framework/core/private_check.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace framework::core {

namespace {

// A refused open of a file that is ours is no refusal of the file: a mode the user set for a moment, or a
// failure that will not repeat. One that is not ours stays refused.
FileError open_error(int folder_fd, const std::string& name, int error) {
    if (error != EACCES)
        return file_error(error);
    struct stat status {};
    if (sys::status_at(folder_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && status.st_uid == ::geteuid())
        return file_error(FileErrorKind::Passing, error);
    return file_error(error);
}

FileError other_owner(uid_t owner) {
    FileError error = file_error(FileErrorKind::OtherOwner, 0);
    error.owner = owner;
    return error;
}

// A file this large is read in pieces of about this size at once.
constexpr std::size_t READ_PIECE_BYTES = 1024 * 1024;

// The first `size` bytes of the file into `data`, in pieces read at once, each on its own thread: for a
// large file most of the read's time is the copy and the first touch of fresh pages, which spread over the
// cores. False when any piece comes back short or fails (the file changed, or cannot be read this way);
// the caller then reads it from the start in one pass.
bool read_in_pieces(int fd, char* data, std::size_t size) {
    const std::size_t count = pieces_for(size, READ_PIECE_BYTES);
    if (count < 2)
        return false;
    const std::size_t share = size / count + 1;
    const bool whole = all_in_parallel(count, [&](std::size_t k) {
        const std::size_t from = std::min(size, k * share);
        const std::size_t to = std::min(size, from + share);
        std::size_t done = from;
        while (done < to) {
            const ssize_t got = sys::read_some_at(fd, data + done, to - done, static_cast<off_t>(done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    });
    return whole && sys::seek(fd, static_cast<off_t>(size), SEEK_SET) == static_cast<off_t>(size);
}

}  // namespace

bool is_one_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::expected<PrivateFile, FileError> open_private_file_at(int folder_fd, std::string_view name,
                                                           const FileOpening& how) {
    if (!is_one_name(name))
        return std::unexpected(file_error(EINVAL));
    const std::string file_name(name);
    struct stat entry {};
    const bool is_link = how.follows_link &&
                         sys::status_at(folder_fd, file_name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISLNK(entry.st_mode);
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int flags = how.access | O_NONBLOCK | O_CLOEXEC | (is_link ? 0 : O_NOFOLLOW);
    PrivateFile file{FileHandle(sys::open_at(folder_fd, file_name.c_str(), flags, 0600)), {}};
    if (!file.handle.is_open())
        return std::unexpected(open_error(folder_fd, file_name, errno));
    if (sys::status(file.handle.get(), &file.status) != 0)
        return std::unexpected(read_error(errno));
    const struct stat& status = file.status;
    if (S_ISDIR(status.st_mode))
        return std::unexpected(file_error(EISDIR));
    if (!S_ISREG(status.st_mode))
        return std::unexpected(file_error(FileErrorKind::NotRegular, 0));
    if (!is_link) {
        // What someone else made or could have changed is not the program's to trust.
        const PrivacyFault fault = how.rule == FileRule::OwnerOnly
                                       ? privacy_fault(status, EntryType::RegularFile, S_IRWXG | S_IRWXO)
                                       : check_private_file(file.handle.get(), status);
        switch (fault) {
            case PrivacyFault::OtherOwner:
                return std::unexpected(other_owner(status.st_uid));
            case PrivacyFault::OpenToOthers:
                return std::unexpected(file_error(FileErrorKind::OpenToOthers, 0));
            case PrivacyFault::WrongType:  // a regular file, as seen above
            case PrivacyFault::None:
                break;
        }
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (how.max_bytes && size > *how.max_bytes)
        return std::unexpected(file_error(EFBIG));
    if (how.exact_bytes && size != *how.exact_bytes)
        return std::unexpected(file_error(FileErrorKind::WrongSize, 0));
    // A regular file never blocks; the flag is dropped so that reads behave as usual (F_SETFL keeps the
    // access mode whatever it is given).
    (void)sys::change_flags(file.handle.get(), how.access & ~O_CREAT);
    return file;
}

std::expected<std::string, FileError> read_open_file(int fd, std::uint64_t max_bytes) {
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
                const ssize_t got = sys::read_some(fd, data + used, size - used);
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
    if (sys::status(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        const auto size = static_cast<std::uint64_t>(status.st_size);
        if (size > max_bytes)
            return std::unexpected(file_error(EFBIG));
        room = static_cast<std::size_t>(size) + 1;
        in_pieces = static_cast<std::size_t>(size);
    }
    while (!at_end && error == 0 && bytes.size() <= max_bytes) {
        // At the limit, one byte more tells a file of exactly the limit from a longer one.
        const std::uint64_t left = max_bytes - bytes.size();
        read_up_to(left == 0 ? 1 : static_cast<std::size_t>(std::min<std::uint64_t>(room, left)));
        room = std::max(bytes.size(), PIECE_BYTES);
    }
    if (error != 0)
        return std::unexpected(read_error(error));
    if (bytes.size() > max_bytes)
        return std::unexpected(file_error(EFBIG));
    return bytes;
}

std::expected<std::string, FileError> read_private_file(int folder_fd, std::string_view name,
                                                        const FileOpening& how) {
    auto file = open_private_file_at(folder_fd, name, how);
    if (!file)
        return std::unexpected(std::move(file.error()));
    auto bytes = read_open_file(file->handle.get(), how.max_bytes.value_or(std::numeric_limits<std::uint64_t>::max()));
    if (bytes && how.exact_bytes && bytes->size() != *how.exact_bytes)
        return std::unexpected(file_error(FileErrorKind::WrongSize, 0));
    return bytes;
}

}  // namespace framework::core
