#include "framework/storage/early_value.h"

#include "framework/core/file_handle.h"
#include "framework/core/private_check.h"
#include "framework/core/private_file.h"
#include "framework/core/system_calls.h"
#include "framework/storage/store_file.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace framework::storage {

namespace {

namespace sys = core::sys;

// This user's own, open to nobody else: what the store's readers take without first tightening its mode
// (which would be a write).
core::FileOpening untouched(std::uint64_t max_bytes, std::optional<std::uint64_t> exact_bytes = {}) {
    return core::FileOpening{.rule = core::FileRule::OwnerOnly, .max_bytes = max_bytes, .exact_bytes = exact_bytes};
}

}  // namespace

std::optional<ValueFile> read_value_file_early(int data_folder_fd, std::string_view key,
                                               const std::function<void(std::string_view)>& visit) {
    const auto image = core::read_private_file(data_folder_fd, FILE_NAME, untouched(MAX_SMALL_FILE_BYTES));
    if (!image)
        return std::nullopt;
    auto values = decode_store(*image);
    if (!values)
        return std::nullopt;
    const auto found = values->find(key);
    if (found == values->end() || found->second.text || found->second.file.empty())
        return std::nullopt;
    const ValueFile named{found->second.file, found->second.bytes};
    if (named.bytes > QUOTA_BYTES)
        return std::nullopt;

    const std::string folder_name(VALUES_FOLDER);
    const core::FileHandle folder(
        sys::open_at(data_folder_fd, folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!folder.is_open() || sys::status(folder.get(), &status) != 0 ||
        core::privacy_fault(status, core::EntryType::Folder, S_IRWXG | S_IRWXO) != core::PrivacyFault::None)
        return std::nullopt;
    const auto text = core::read_private_file(folder.get(), named.file, untouched(QUOTA_BYTES, named.bytes));
    if (!text)
        return std::nullopt;
    visit(*text);
    return named;
}

}  // namespace framework::storage
