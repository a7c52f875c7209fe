#include "framework/core/private_check.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace framework::core {

namespace {

// Makes every missing folder on the way to `path` private to the user (0700), as the XDG rules ask; the
// fault names the folder that could not be made and why.
std::expected<void, FolderOpenFault> make_private_folders(const std::filesystem::path& path) {
    std::filesystem::path prefix;
    for (const auto& part : path) {
        prefix /= part;
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            const int error = errno;
            return std::unexpected(FolderOpenFault{
                {FolderOpenFaultKind::CannotMake, folder_error_text("cannot create the folder", prefix, error)},
                error});
        }
    }
    return {};
}

}  // namespace

PrivacyFault privacy_fault(const struct stat& status, EntryType type, mode_t refused) {
    const bool is_wanted_type = type == EntryType::Folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode);
    if (!is_wanted_type)
        return PrivacyFault::WrongType;
    if (status.st_uid != ::geteuid())
        return PrivacyFault::OtherOwner;
    if ((status.st_mode & refused & (S_IRWXG | S_IRWXO)) != 0)
        return PrivacyFault::OpenToOthers;
    return PrivacyFault::None;
}

PrivacyFault check_private_file(int fd, const struct stat& status) {
    // What someone else made or could have changed is not the program's to trust.
    const PrivacyFault fault = privacy_fault(status, EntryType::RegularFile, S_IWGRP | S_IWOTH);
    if (fault == PrivacyFault::None && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        (void)::fchmod(fd, status.st_mode & 0700);  // on a read-only disk it stays as it is
    return fault;
}

std::expected<void, std::string> check_folder_handle(int fd, const std::filesystem::path& path, std::string_view what,
                                                     bool owner_only) {
    const std::string named(what);
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return std::unexpected(folder_error_text("cannot use " + named, path, errno));
    // Nothing refuses a folder of ours: what it grants others is taken away below.
    switch (privacy_fault(status, EntryType::Folder, 0)) {
        case PrivacyFault::WrongType:
            return std::unexpected(named + " " + path.string() + " is not a folder");
        case PrivacyFault::OtherOwner:
            return std::unexpected(named + " " + path.string() + " belongs to another user (uid " +
                                   std::to_string(status.st_uid) + ")");
        case PrivacyFault::OpenToOthers:
        case PrivacyFault::None:
            break;
    }
    const mode_t removed = owner_only ? mode_t(S_IRWXG | S_IRWXO) : mode_t(S_IWGRP | S_IWOTH);
    const mode_t mode = status.st_mode & 07777;
    if ((mode & removed) != 0 && ::fchmod(fd, mode & ~removed) != 0)
        return std::unexpected(folder_error_text("cannot make " + named + " private", path, errno));
    return {};
}

std::expected<FolderHandle, FolderOpenFault> open_checked_folder_at(int parent_fd, const char* name,
                                                                    const std::filesystem::path& path,
                                                                    std::string_view what, bool owner_only) {
    using Kind = FolderOpenFaultKind;
    const int fd = ::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return std::unexpected(
            FolderOpenFault{{Kind::CannotOpen, unopened_folder_text(parent_fd, name, path, what, error)}, error});
    }
    FolderHandle handle(fd, path);
    // Checked by its descriptor: a folder swapped in under its path later is never reached through it.
    if (auto checked = check_folder_handle(fd, path, what, owner_only); !checked)
        return std::unexpected(FolderOpenFault{{Kind::Unsafe, std::move(checked.error())}, 0});
    return handle;
}

std::expected<FolderHandle, FolderOpenFault> open_checked_folder(const std::filesystem::path& path,
                                                                 std::string_view what, bool make) {
    if (make) {
        if (auto made = make_private_folders(path); !made)
            return std::unexpected(std::move(made.error()));
    }
    return open_checked_folder_at(AT_FDCWD, path.c_str(), path, what, false);
}

}  // namespace framework::core
