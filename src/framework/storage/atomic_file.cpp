#include "framework/storage/atomic_file.h"

#include "framework/core/in_parallel.h"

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
// large kept store most of the read's time is the copy and the first touch of fresh pages, which spread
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

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports the result; close can report a delayed write error.
    int close_now() {
        int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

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

}  // namespace

std::expected<void, std::string> replace_file(const std::filesystem::path& folder, std::string_view name,
                                              std::string_view temporary_name, std::string_view bytes) {
    const auto temporary = folder / temporary_name;
    const auto final_path = folder / name;
    // A temporary file left by an older run is removed, and the new one must be made by this call: a
    // name planted by someone else (a link to another file) is never followed, truncated or written.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT)
        return std::unexpected(failure("cannot create", temporary, errno));
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0)
        return std::unexpected(failure("cannot create", temporary, errno));
    // The creation mask may have taken bits from 0600; the file stays private all the same.
    if (::fchmod(file.get(), 0600) != 0)
        return std::unexpected(failure("cannot make private", temporary, errno));
    if (!write_all(file.get(), bytes))
        return std::unexpected(failure("cannot write", temporary, errno));
    if (::fsync(file.get()) != 0)
        return std::unexpected(failure("cannot flush", temporary, errno));
    if (file.close_now() != 0)
        return std::unexpected(failure("cannot close", temporary, errno));
    if (::rename(temporary.c_str(), final_path.c_str()) != 0)
        return std::unexpected(failure("cannot rename " + temporary.string() + " to", final_path, errno));
    // Flushing the folder makes the rename durable. The new content is already in place, so a file system
    // that cannot flush folders is no failure of the write.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        ::fsync(directory.get());
    return {};
}

std::expected<std::string, int> read_whole_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return std::unexpected(errno);
    std::string bytes;
    int error = 0;
    bool at_end = false;
    // Reads into the text's own room, so the bytes are copied once (the kept store is megabytes at a start).
    std::size_t in_pieces = 0;  // a regular file's size, to be read in pieces first
    const auto read_up_to = [&](std::size_t room) {
        const std::size_t had = bytes.size();
        bytes.resize_and_overwrite(had + room, [&](char* data, std::size_t size) {
            std::size_t used = had;
            if (had == 0 && in_pieces > 0 && in_pieces < size && read_in_pieces(file.get(), data, in_pieces))
                used = in_pieces;
            while (used < size) {
                const ssize_t got = ::read(file.get(), data + used, size - used);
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
    // A regular file is read in one piece of its size and a byte more, which finds its end; anything else
    // (or a file that grows meanwhile) in pieces that double.
    constexpr std::size_t PIECE_BYTES = 1 << 16;
    std::size_t room = PIECE_BYTES;
    struct stat status {};
    if (::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode) &&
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
        return std::unexpected(error);
    if (bytes.size() > max_bytes)
        return std::unexpected(EFBIG);
    return bytes;
}

}  // namespace framework::storage
