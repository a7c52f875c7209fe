#include "framework/storage/early_value.h"

#include "framework/core/private_check.h"
#include "framework/storage/atomic_file.h"
#include "framework/storage/file_handle.h"
#include "framework/storage/mapped_file.h"
#include "framework/storage/store_file.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace framework::storage {

namespace {

// This user's own, open to nobody else: what the store's readers take without first tightening its mode
// (which would be a write).
bool is_private(const struct stat& status, core::EntryType type) {
    return core::privacy_fault(status, type, S_IRWXG | S_IRWXO) == core::PrivacyFault::None;
}

bool is_private_file_at(int folder_fd, const std::string& name) {
    struct stat status {};
    return ::fstatat(folder_fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           is_private(status, core::EntryType::RegularFile);
}

}  // namespace

std::optional<ValueFile> read_value_file_early(int data_folder_fd, std::string_view key,
                                               const std::function<void(std::string_view)>& visit) {
    const std::string small_name(FILE_NAME);
    if (!is_private_file_at(data_folder_fd, small_name))
        return std::nullopt;
    const auto image = read_store_file_at(data_folder_fd, small_name, MAX_SMALL_FILE_BYTES);
    if (!image)
        return std::nullopt;
    auto values = decode_store(*image);
    if (!values)
        return std::nullopt;
    const auto found = values->find(key);
    if (found == values->end() || found->second.text || found->second.file.empty())
        return std::nullopt;
    const ValueFile named{found->second.file, found->second.bytes};

    const std::string folder_name(VALUES_FOLDER);
    const FileHandle folder(
        ::openat(data_folder_fd, folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!folder.is_open() || ::fstat(folder.get(), &status) != 0 || !is_private(status, core::EntryType::Folder))
        return std::nullopt;
    if (!is_private_file_at(folder.get(), named.file))
        return std::nullopt;
    if (!visit_value_file_at(folder.get(), named.file, named.bytes, visit))
        return std::nullopt;
    return named;
}

}  // namespace framework::storage
