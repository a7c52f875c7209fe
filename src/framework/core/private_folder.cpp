/*
 * Makes, opens and checks folders through their parent's descriptor, and keeps those of the data
 * folder open in one table shared by all threads. private_folder() answers from that table after a
 * fresh check, or else goes through open_private_folder_at(), which makes the folder and leaves
 * opening and checking to open_checked_folder_at(). open_private_folder_in() reaches the same
 * function from a parent's path. Folder failures travel as a FolderOpenFault with a kind, a
 * sentence and the errno, while read_private_file_at() gives some file errors an errno's wording.
 */
#include "framework/core/private_folder.h"

#include "framework/core/data_folder.h"
#include "framework/core/private_check.h"
#include "framework/core/private_file.h"
#include "framework/core/system_calls.h"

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

// With O_NOFOLLOW a link as the last part of the path fails to open; links earlier in the path are
// still followed.
constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Guards g_folders, and stays held while a folder is made and opened, so two first calls for one
// name cannot both open it.
std::mutex g_folders_mutex;
// Owns the descriptors in its values. std::less<> lets find() take a string_view without building
// a string.
std::map<std::string, PrivateFolder, std::less<>> g_folders;

// The data folder's refusal as a folder's: the same sentence, and a kind that keeps a failure of the moment
// apart from a folder that is not safe.
FolderOpenFault as_folder_fault(DataFolderError error) {
    using Kind = DataFolderErrorKind;
    // Any kind other than these two becomes Unsafe, so a kind added to DataFolderErrorKind lands
    // there too.
    const FolderOpenFaultKind kind = error.kind == Kind::CannotMake ? FolderOpenFaultKind::CannotMake
                                     : error.kind == Kind::System   ? FolderOpenFaultKind::CannotOpen
                                                                    : FolderOpenFaultKind::Unsafe;
    return FolderOpenFault{{kind, std::move(error.message)}, error.system_error};
}

}  // namespace

// A CannotMake fault is not passing, whatever its errno.
bool FolderOpenFault::is_passing() const {
    return kind == FolderOpenFaultKind::CannotOpen && is_passing_error(system_error);
}

std::string folder_error_text(const std::string& what, const std::filesystem::path& path, int error) {
    return what + " " + path.string() + ": " + std::strerror(error);
}

std::string unopened_folder_text(int parent_fd, const char* name, const std::filesystem::path& path,
                                 std::string_view what, int error) {
    const std::string named(what);
    struct stat status {};
    // The errno alone does not tell a link from a plain file, so the entry itself is looked at. A
    // real folder here (ENOTDIR can come from an earlier part of the path) falls through to the
    // system's reason.
    if ((error == ELOOP || error == ENOTDIR) && sys::status_at(parent_fd, name, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(status.st_mode))
            return named + " " + path.string() + " is a link; only a real folder is used";
        if (!S_ISDIR(status.st_mode))
            return named + " " + path.string() + " is not a folder";
    }
    return folder_error_text("cannot use " + named, path, error);
}

FolderHandle::~FolderHandle() {
    // 0 is a valid descriptor; only a negative one means nothing is held.
    if (m_fd >= 0)
        (void)sys::close(m_fd);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its dead number.
    if (this != &other) {
        if (m_fd >= 0)
            (void)sys::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

std::expected<FolderHandle, FolderOpenFault> open_private_folder_at(int parent_fd, const std::filesystem::path& parent,
                                                                    std::string_view name) {
    const std::filesystem::path path = parent / std::string(name);
    // Tested before anything is made: a name such as "../x" would otherwise create a folder
    // outside the parent.
    if (!is_one_name(name))
        return std::unexpected(FolderOpenFault{
            {FolderOpenFaultKind::CannotOpen, "the folder " + path.string() + " is not a name inside " + parent.string()},
            EINVAL});
    const std::string file_name(name);
    // EEXIST only says that something has the name, perhaps a link or a file; the checked open
    // below decides whether it will do.
    if (sys::make_folder_at(parent_fd, file_name.c_str(), 0700) != 0 && errno != EEXIST) {
        // Copied first, since building the message may change errno.
        const int error = errno;
        return std::unexpected(FolderOpenFault{
            {FolderOpenFaultKind::CannotMake, folder_error_text("cannot create the folder", path, error)}, error});
    }
    return open_checked_folder_at(parent_fd, file_name.c_str(), path, "the folder", FolderRule::OwnerOnly);
}

std::expected<FolderHandle, FolderOpenFault> open_private_folder_in(const std::filesystem::path& parent,
                                                                    std::string_view name) {
    const int parent_fd = sys::open_at(AT_FDCWD, parent.c_str(), FOLDER_FLAGS);
    if (parent_fd < 0) {
        const int error = errno;
        return std::unexpected(FolderOpenFault{
            {FolderOpenFaultKind::CannotOpen, unopened_folder_text(AT_FDCWD, parent.c_str(), parent, "the folder", error)},
            error});
    }
    // Closes the parent on return; the folder opened inside it has a descriptor of its own and
    // stays open.
    const FolderHandle held(parent_fd, parent);
    return open_private_folder_at(parent_fd, parent, name);
}

std::expected<PrivateFolder, FolderOpenFault> private_folder(std::string_view name) {
    // Asked before the table is searched, so a data folder that is refused stops even a folder
    // already kept.
    const auto data = data_folder_handle();
    if (!data)
        return std::unexpected(as_folder_fault(data.error()));
    std::lock_guard lock(g_folders_mutex);
    if (const auto found = g_folders.find(name); found != g_folders.end()) {
        // Checked again at each use, by the handle it was opened with.
        if (auto checked = check_folder_handle(found->second.fd, found->second.path, "the folder", FolderRule::OwnerOnly);
            !checked)
            return std::unexpected(std::move(checked.error()));
        return found->second;
    }
    auto opened = open_private_folder_at(*data, data_folder(), name);
    if (!opened)
        return std::unexpected(std::move(opened.error()));
    // Kept open for the run: what is reached through it stays where it was checked.
    PrivateFolder folder{sys::duplicate(opened->fd()), opened->path()};
    // `opened` closes its own descriptor on return, so the table needs this duplicate, which
    // refers to the same open folder.
    if (folder.fd < 0) {
        const int error = errno;
        return std::unexpected(FolderOpenFault{
            {FolderOpenFaultKind::CannotOpen, folder_error_text("cannot use the folder", opened->path(), error)}, error});
    }
    g_folders.emplace(std::string(name), folder);
    return folder;
}

// Descriptors handed out by private_folder() are plain copies of these numbers, so none may be
// used afterwards: the system can give the same number to another file.
void forget_private_folders() {
    std::lock_guard lock(g_folders_mutex);
    for (auto& [name, folder] : g_folders)
        (void)sys::close(folder.fd);
    g_folders.clear();
}

std::expected<std::string, FileError> read_private_file_at(int folder_fd, std::string_view name,
                                                           std::uint64_t max_bytes, bool follow_link) {
    auto bytes = read_private_file(folder_fd, name, FileOpening{.follows_link = follow_link, .max_bytes = max_bytes});
    if (bytes)
        return bytes;
    // These readers' callers tell another user's file and one others can write in the system's words.
    FileError error = std::move(bytes.error());
    // Both kinds arrive with errno 0. Another user's file, for example, leaves here still as
    // OtherOwner, now with EPERM's words.
    if (error.kind == FileErrorKind::OtherOwner || error.kind == FileErrorKind::OpenToOthers) {
        const FileErrorKind kind = error.kind;
        // Saved because the new error replaces the old one, owner included.
        const uid_t owner = error.owner;
        error = file_error(kind, kind == FileErrorKind::OtherOwner ? EPERM : EACCES);
        error.owner = owner;
    } else if (error.kind == FileErrorKind::NotRegular) {
        error = file_error(FileErrorKind::NotRegular, EINVAL);
    }
    return std::unexpected(std::move(error));
}

}  // namespace framework::core
