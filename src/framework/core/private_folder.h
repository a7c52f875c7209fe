#pragma once
// The program's folders inside the data folder ("updates", "Skins", "Backdrops", "WebProfiles",
// "Covers") and the files in them, reached by handle: each folder is opened from its parent's
// descriptor (openat, never by a path walked again), so a folder swapped for a link after it was
// opened changes nothing. A folder is made 0700 when missing, and before use it must be a real folder
// (not a link) of this user; one of ours that group or others could enter is made private, one of
// another user is refused with the same sentence as the data folder itself. Files are read only when
// they are regular files of this user that group and others cannot write (ours are made 0600). The
// checks themselves are private_check.h's, the file opener private_file.h's.
// Any thread; the named folders of the data folder are opened once a run and kept.

#include "framework/core/error.h"
#include "framework/core/file_error.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace framework::core {

// An open folder: its descriptor, and its path for messages and for libraries that take paths.
class FolderHandle {
public:
    FolderHandle() = default;
    FolderHandle(int fd, std::filesystem::path path) : m_fd(fd), m_path(std::move(path)) {}
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    int fd() const { return m_fd; }
    const std::filesystem::path& path() const { return m_path; }
    // The descriptor, now the caller's to close.
    [[nodiscard]] int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
    std::filesystem::path m_path;
};

// Why a folder could not be opened as a private one.
enum class FolderOpenFaultKind {
    CannotMake,  // it, or a folder on the way to it, could not be made
    CannotOpen,  // the system would not open it (or read its status), or it is a link or not a folder
    Unsafe,      // another user's, one others may write, or one of ours that could not be made private
};

struct FolderOpenFault : Error<FolderOpenFaultKind> {
    int system_error = 0;  // the errno of the failed call; 0 for a folder refused by its form

    // A failure of the moment (too many open files, an I/O error, ...): the next try may open it.
    [[nodiscard]] bool is_passing() const;
};

// "<what> <path>: <the system's reason for error>".
[[nodiscard]] std::string folder_error_text(const std::string& what, const std::filesystem::path& path, int error);

// Why folder `name` of `parent_fd` (AT_FDCWD: a path) did not open with `error`: a link, not a folder,
// or the system's reason.
[[nodiscard]] std::string unopened_folder_text(int parent_fd, const char* name, const std::filesystem::path& path,
                                               std::string_view what, int error);

// Opens (making it, 0700, when missing) folder `name` inside the open folder `parent`, and checks it.
[[nodiscard]] std::expected<FolderHandle, FolderOpenFault> open_private_folder_at(int parent_fd,
                                                                                  const std::filesystem::path& parent,
                                                                                  std::string_view name);
// The same inside the folder at `parent`, opened for the call (a data folder given by a caller).
[[nodiscard]] std::expected<FolderHandle, FolderOpenFault> open_private_folder_in(const std::filesystem::path& parent,
                                                                                  std::string_view name);

// The folder `name` of the data folder, opened once a run from the data folder's handle and kept; each
// call checks it again by that handle. A data folder that cannot be used is told with its own sentence.
struct PrivateFolder {
    int fd = -1;
    std::filesystem::path path;
};
[[nodiscard]] std::expected<PrivateFolder, FolderOpenFault> private_folder(std::string_view name);
// Test hook (with reset_data_folder_for_tests): closes the kept folders.
void forget_private_folders();

// Reads folder/name whole, at most `max_bytes`: only a regular file of this user that group and others
// cannot write (one of ours is made 0600); a link is refused (ELOOP) unless `follow_link`, for files the
// user may have linked in. The error is NotFound for a missing file, OtherOwner for another user's (the
// words of EPERM), OpenToOthers for one others can write (the words of EACCES), TooLarge past the cap.
[[nodiscard]] std::expected<std::string, FileError> read_private_file_at(int folder_fd, std::string_view name,
                                                                         std::uint64_t max_bytes,
                                                                         bool follow_link = false);

}  // namespace framework::core
