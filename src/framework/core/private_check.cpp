/*
 * Decides whether an open file or folder is private enough to use, and opens folders under that
 * check. privacy_fault judges a stat result alone; the file and folder checks build on it and may
 * tighten the permissions through the descriptor. open_checked_folder makes missing folders if
 * asked, then goes through open_checked_folder_at, which opens first and checks the descriptor
 * afterwards, so the verdict is about the very folder the handle holds.
 */
#include "framework/core/private_check.h"

#include "framework/core/file_error.h"
#include "framework/core/system_calls.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace framework::core {

namespace {

// Makes every missing folder on the way to `path` private to the user (0700), as the XDG rules ask; the
// fault names the folder that could not be made and why.
std::expected<void, FolderOpenFault> make_private_folders(const std::filesystem::path& path) {
    // Grows by one part each round: "/a/b" tries "/", "/a" and "/a/b". Parents must come first,
    // since making a folder fails while its parent is missing.
    std::filesystem::path prefix;
    for (const auto& part : path) {
        prefix /= part;
        // EEXIST is the usual answer for parts already there. It also comes for something that is
        // not a folder, which the later open or the next round's call turns into an error.
        // Existing folders keep their permissions.
        if (sys::make_folder_at(AT_FDCWD, prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            // Saved at once, because building the message may change errno.
            const int error = errno;
            return std::unexpected(FolderOpenFault{
                {FolderOpenFaultKind::CannotMake, folder_error_text("cannot create the folder", prefix, error)},
                error});
        }
    }
    return {};
}

FolderOpenFault unsafe(std::string text, int error = 0) {
    return FolderOpenFault{{FolderOpenFaultKind::Unsafe, std::move(text)}, error};
}

}  // namespace

// Reports the first fault in the order type, owner, permissions, so a caller that sees
// OpenToOthers knows the entry has the wanted type and belongs to the user.
PrivacyFault privacy_fault(const struct stat& status, EntryType type, mode_t refused) {
    const bool is_wanted_type = type == EntryType::Folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode);
    if (!is_wanted_type)
        return PrivacyFault::WrongType;
    // The effective user counts, as it does for the system's own file permission checks.
    if (status.st_uid != ::geteuid())
        return PrivacyFault::OtherOwner;
    // Owner bits in `refused` are masked out; only group and other permissions can raise this
    // fault.
    if ((status.st_mode & refused & (S_IRWXG | S_IRWXO)) != 0)
        return PrivacyFault::OpenToOthers;
    return PrivacyFault::None;
}

PrivacyFault check_private_file(int fd, const struct stat& status) {
    // What someone else made or could have changed is not the program's to trust.
    const PrivacyFault fault = privacy_fault(status, EntryType::RegularFile, S_IWGRP | S_IWOTH);
    // Others may read the file but not write it at this point, so its content is still accepted
    // and the access is just taken away: 0644 becomes 0600. A failure here does not change the
    // verdict.
    if (fault == PrivacyFault::None && (status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        (void)sys::change_mode(fd, status.st_mode & 0700);  // on a read-only disk it stays as it is
    return fault;
}

std::expected<void, FolderOpenFault> check_folder_handle(int fd, const std::filesystem::path& path,
                                                         std::string_view what, FolderRule rule) {
    const std::string named(what);
    struct stat status {};
    if (sys::status(fd, &status) != 0) {
        const int error = errno;
        return std::unexpected(FolderOpenFault{
            {FolderOpenFaultKind::CannotOpen, folder_error_text("cannot use " + named, path, error)}, error});
    }
    const mode_t others_write = S_IWGRP | S_IWOTH;
    // Under any other rule nothing is refused here, so permissions held by others do not stop the
    // check; for OwnerOnly they are removed further down. Type and owner are judged under every
    // rule.
    switch (privacy_fault(status, EntryType::Folder, rule == FolderRule::NotWritableByOthers ? others_write : 0)) {
        case PrivacyFault::WrongType:
            return std::unexpected(unsafe(named + " " + path.string() + " is not a folder"));
        case PrivacyFault::OtherOwner:
            return std::unexpected(unsafe(named + " " + path.string() + " belongs to another user (uid " +
                                          std::to_string(status.st_uid) + ")"));
        case PrivacyFault::OpenToOthers:
            // Someone else may already have put links or files of theirs in it.
            return std::unexpected(unsafe(named + " " + path.string() +
                                          " can be written by others; it must belong to you with no group or "
                                          "other write access"));
        case PrivacyFault::None:
            break;
    }
    if (rule == FolderRule::OwnerOnly) {
        // Keeps the set-id and sticky bits along with the permissions, so that only group and
        // other access is lost: 02755 becomes 02700.
        const mode_t mode = status.st_mode & 07777;
        // The mode is changed only when there is something to remove, so a folder that is already
        // private passes even where changing modes would fail.
        if ((mode & (S_IRWXG | S_IRWXO)) != 0 && sys::change_mode(fd, mode & ~mode_t(S_IRWXG | S_IRWXO)) != 0) {
            const int error = errno;
            FolderOpenFault fault = unsafe(folder_error_text("cannot make " + named + " private", path, error), error);
            // A failure of the moment is no verdict on the folder.
            if (is_passing_error(error))
                fault.kind = FolderOpenFaultKind::CannotOpen;
            return std::unexpected(std::move(fault));
        }
    }
    return {};
}

std::expected<FolderHandle, FolderOpenFault> open_checked_folder_at(int parent_fd, const char* name,
                                                                    const std::filesystem::path& path,
                                                                    std::string_view what, FolderRule rule) {
    using Kind = FolderOpenFaultKind;
    // O_NOFOLLOW makes the open fail when the last part of the name is a link, and O_DIRECTORY
    // when it is no folder. O_CLOEXEC keeps the descriptor out of programs started by exec.
    const int fd = sys::open_at(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        return std::unexpected(
            FolderOpenFault{{Kind::CannotOpen, unopened_folder_text(parent_fd, name, path, what, error)}, error});
    }
    FolderHandle handle(fd, path);
    // Checked by its descriptor: a folder swapped in under its path later is never reached through it.
    if (auto checked = check_folder_handle(fd, path, what, rule); !checked)
        return std::unexpected(std::move(checked.error()));
    return handle;
}

std::expected<FolderHandle, FolderOpenFault> open_checked_folder(const std::filesystem::path& path,
                                                                 std::string_view what, bool make) {
    if (make) {
        if (auto made = make_private_folders(path); !made)
            return std::unexpected(std::move(made.error()));
    }
    // With AT_FDCWD a relative path starts at the working directory. The path is given twice: once
    // as the name to open, once for the handle and the messages.
    return open_checked_folder_at(AT_FDCWD, path.c_str(), path, what, FolderRule::NotWritableByOthers);
}

}  // namespace framework::core
