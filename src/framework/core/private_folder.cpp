#include "framework/core/private_folder.h"

#include "framework/core/data_folder.h"
#include "framework/core/private_check.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace framework::core {

namespace {

constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One name inside its parent: no separators, no "." or "..".
bool is_plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::mutex g_folders_mutex;
std::map<std::string, PrivateFolder, std::less<>> g_folders;

}  // namespace

std::string folder_error_text(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

std::string unopened_folder_text(int parent_fd, const char* name, const std::filesystem::path& path,
                                 std::string_view what, int error) {
    const std::string named(what);
    struct stat status {};
    if ((error == ELOOP || error == ENOTDIR) && ::fstatat(parent_fd, name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(status.st_mode))
            return named + " " + path.string() + " is a link; only a real folder is used";
        if (!S_ISDIR(status.st_mode))
            return named + " " + path.string() + " is not a folder";
    }
    return folder_error_text("cannot use " + named, path, error);
}

FolderHandle::~FolderHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

std::expected<FolderHandle, std::string> open_private_folder_at(int parent_fd, const std::filesystem::path& parent,
                                                                std::string_view name) {
    const std::filesystem::path path = parent / std::string(name);
    if (!is_plain_name(name))
        return std::unexpected("the folder " + path.string() + " is not a name inside " + parent.string());
    const std::string file_name(name);
    if (::mkdirat(parent_fd, file_name.c_str(), 0700) != 0 && errno != EEXIST)
        return std::unexpected(folder_error_text("cannot create the folder", path, errno));
    auto opened = open_checked_folder_at(parent_fd, file_name.c_str(), path, "the folder", true);
    if (!opened)
        return std::unexpected(std::move(opened.error().message));
    return std::move(*opened);
}

std::expected<FolderHandle, std::string> open_private_folder_in(const std::filesystem::path& parent,
                                                                std::string_view name) {
    const int parent_fd = ::open(parent.c_str(), FOLDER_FLAGS);
    if (parent_fd < 0)
        return std::unexpected(unopened_folder_text(AT_FDCWD, parent.c_str(), parent, "the folder", errno));
    const FolderHandle held(parent_fd, parent);
    return open_private_folder_at(parent_fd, parent, name);
}

std::expected<PrivateFolder, std::string> private_folder(std::string_view name) {
    const auto data = data_folder_handle();
    if (!data)
        return std::unexpected(data.error());
    std::lock_guard lock(g_folders_mutex);
    if (const auto found = g_folders.find(name); found != g_folders.end()) {
        // Checked again at each use, by the handle it was opened with.
        if (auto checked = check_folder_handle(found->second.fd, found->second.path, "the folder", true); !checked)
            return std::unexpected(checked.error());
        return found->second;
    }
    auto opened = open_private_folder_at(*data, data_folder(), name);
    if (!opened)
        return std::unexpected(opened.error());
    // Kept open for the run: what is reached through it stays where it was checked.
    PrivateFolder folder{::dup(opened->fd()), opened->path()};
    if (folder.fd < 0)
        return std::unexpected(folder_error_text("cannot use the folder", opened->path(), errno));
    g_folders.emplace(std::string(name), folder);
    return folder;
}

void forget_private_folders() {
    std::lock_guard lock(g_folders_mutex);
    for (auto& [name, folder] : g_folders)
        ::close(folder.fd);
    g_folders.clear();
}

std::expected<std::string, FileError> read_private_file_at(int folder_fd, std::string_view name,
                                                           std::uint64_t max_bytes, bool follow_link) {
    if (!is_plain_name(name))
        return std::unexpected(file_error(EINVAL));
    const std::string file_name(name);
    // A link in a folder only this user can write is the user's own: what it leads to is theirs to choose.
    struct stat entry {};
    const bool is_link = follow_link && ::fstatat(folder_fd, file_name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISLNK(entry.st_mode);
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (is_link ? 0 : O_NOFOLLOW);
    const int fd = ::openat(folder_fd, file_name.c_str(), flags);
    if (fd < 0)
        return std::unexpected(file_error(errno));
    const FolderHandle held(fd, {});
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return std::unexpected(file_error(errno));
    if (!S_ISREG(status.st_mode))
        return std::unexpected(S_ISDIR(status.st_mode) ? file_error(EISDIR)
                                                       : file_error(FileErrorKind::NotRegular, EINVAL));
    switch (is_link ? PrivacyFault::None : check_private_file(fd, status)) {
        case PrivacyFault::OtherOwner:
            return std::unexpected(file_error(FileErrorKind::Refused, EPERM));
        case PrivacyFault::OpenToOthers:
            return std::unexpected(file_error(FileErrorKind::Refused, EACCES));
        case PrivacyFault::WrongType:  // a regular file, as seen above
        case PrivacyFault::None:
            break;
    }
    if (static_cast<std::uint64_t>(status.st_size) > max_bytes)
        return std::unexpected(file_error(EFBIG));
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(file_error(errno));
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > max_bytes)
            return std::unexpected(file_error(EFBIG));
    }
    return bytes;
}

}  // namespace framework::core
