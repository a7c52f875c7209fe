#include "framework/storage/store_folder.h"

#include "framework/core/data_folder.h"
#include "framework/core/file_error.h"
#include "framework/core/private_check.h"
#include "framework/core/private_folder.h"
#include "framework/core/system_calls.h"
#include "framework/storage/store_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace framework::storage {

namespace {

namespace sys = core::sys;

// A handle that still reaches its folder: one removed while the program ran has no links left. A status
// that cannot be read now proves nothing: the handle is kept.
bool reaches_a_folder(const FileHandle& handle) {
    struct stat status {};
    return handle.is_open() && (sys::status(handle.get(), &status) != 0 || status.st_nlink > 0);
}

FileHandle duplicate_of(int fd) {
    return FileHandle(fd >= 0 ? sys::duplicate(fd) : -1);
}

FolderFault refused(std::string text) {
    return {FolderFaultKind::Refused, std::move(text)};
}

FolderFault system_fault(int error, std::string text) {
    return {error == ENOENT ? FolderFaultKind::Missing : FolderFaultKind::System, std::move(text)};
}

// A folder that is not safe, a link or a file in its place, or one whose parent is missing so that it
// cannot be made, is refused; one that is not there to be opened is missing; anything else is the system's
// failure, which a later try may not meet.
FolderFault fault_of(core::FolderOpenFault fault) {
    using Kind = core::FolderOpenFaultKind;
    const int error = fault.system_error;
    if ((fault.kind == Kind::Unsafe && !core::is_passing_error(error)) ||
        (fault.kind == Kind::CannotMake && error == ENOENT) ||
        (fault.kind == Kind::CannotOpen && (error == ELOOP || error == ENOTDIR)))
        return refused(std::move(fault.message));
    return system_fault(error, std::move(fault.message));
}

FolderFault fault_of(core::DataFolderError error) {
    if (error.kind == core::DataFolderErrorKind::System || core::is_passing_error(error.system_error))
        return system_fault(error.system_error, std::move(error.message));
    return refused(std::move(error.message));
}

}  // namespace

StoreFolder StoreFolder::of_data_folder() {
    return StoreFolder(core::data_folder(), Opening::DataFolder);
}

StoreFolder::StoreFolder(std::filesystem::path folder) : StoreFolder(std::move(folder), Opening::OwnFolder) {}

StoreFolder StoreFolder::looking_at(int folder_fd) {
    StoreFolder folders({}, Opening::LookOnly);
    folders.m_folder = duplicate_of(folder_fd);
    return folders;
}

StoreFolder StoreFolder::duplicate() const {
    StoreFolder copy(m_path, m_opening);
    copy.m_folder = duplicate_of(m_folder.get());
    copy.m_values = duplicate_of(m_values.get());
    return copy;
}

std::filesystem::path StoreFolder::values_path() const {
    return m_path / VALUES_FOLDER;
}

std::expected<int, FolderFault> StoreFolder::folder(bool make) {
    if (reaches_a_folder(m_folder))
        return m_folder.get();
    // (A values folder inside one that was removed was removed first: values() finds that itself.)
    if (m_opening == Opening::LookOnly) {
        const int error = m_folder.is_open() ? ENOENT : EBADF;
        return std::unexpected(system_fault(error, core::folder_error_text("cannot use the folder", m_path, error)));
    }
    const bool was_open = m_folder.is_open();
    m_folder.reset();
    if (m_opening == Opening::DataFolder && !was_open) {
        // Opened and checked by the start, and reached through that descriptor for the rest of the run.
        auto data = core::data_folder_handle();
        if (!data)
            return std::unexpected(fault_of(std::move(data.error())));
        m_folder = duplicate_of(*data);
        if (!m_folder.is_open())
            return std::unexpected(
                system_fault(errno, core::folder_error_text("cannot use the data folder", m_path, errno)));
        if (reaches_a_folder(m_folder))
            return m_folder.get();
        m_folder.reset();
    }
    auto opened = core::open_checked_folder(m_path, "the data folder", make);
    if (!opened)
        return std::unexpected(fault_of(std::move(opened.error())));
    m_folder = FileHandle(opened->release());
    return m_folder.get();
}

std::expected<int, FolderFault> StoreFolder::values(bool make) {
    if (reaches_a_folder(m_values))
        return m_values.get();
    m_values.reset();
    auto parent = folder(make);
    if (!parent)
        return std::unexpected(parent.error());
    const std::string name(VALUES_FOLDER);
    struct stat status {};
    if (!make && sys::status_at(*parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        return std::unexpected(
            system_fault(error, core::folder_error_text("cannot use the folder", values_path(), error)));
    }
    if (m_opening == Opening::LookOnly)
        return look_at_values(*parent);
    auto opened = core::open_private_folder_at(*parent, m_path, VALUES_FOLDER);
    if (!opened)
        return std::unexpected(fault_of(std::move(opened.error())));
    m_values = duplicate_of(opened->fd());
    if (!m_values.is_open())
        return std::unexpected(
            system_fault(errno, core::folder_error_text("cannot use the folder", values_path(), errno)));
    return m_values.get();
}

std::expected<int, FolderFault> StoreFolder::look_at_values(int parent) {
    const std::string name(VALUES_FOLDER);
    auto opened =
        core::open_checked_folder_at(parent, name.c_str(), values_path(), "the folder", core::FolderRule::NotWritableByOthers);
    if (!opened)
        return std::unexpected(fault_of(std::move(opened.error())));
    // What the store would first make private is left for it to mend.
    struct stat status {};
    if (sys::status(opened->fd(), &status) != 0) {
        const int error = errno;
        return std::unexpected(
            system_fault(error, core::folder_error_text("cannot use the folder", values_path(), error)));
    }
    if (core::privacy_fault(status, core::EntryType::Folder, S_IRWXG | S_IRWXO) != core::PrivacyFault::None)
        return std::unexpected(refused("the folder " + values_path().string() + " is open to others"));
    m_values = FileHandle(opened->release());
    return m_values.get();
}

}  // namespace framework::storage
