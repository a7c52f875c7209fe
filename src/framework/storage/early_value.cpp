#include "framework/storage/early_value.h"

#include "framework/core/private_file.h"
#include "framework/storage/store_file.h"
#include "framework/storage/store_folder.h"

#include <string>

namespace framework::storage {

namespace {

// This user's own, open to nobody else: what the store's readers take without first tightening its mode
// (which would be a write).
core::FileOpening untouched(std::uint64_t max_bytes, std::optional<std::uint64_t> exact_bytes = {}) {
    return core::FileOpening{.rule = core::FileRule::OwnerOnly, .max_bytes = max_bytes, .exact_bytes = exact_bytes};
}

}  // namespace

std::optional<EarlyValueFile> open_value_file_early(int data_folder_fd, std::string_view key) {
    const auto image = core::read_private_file(data_folder_fd, FILE_NAME, untouched(MAX_EARLY_SMALL_FILE_BYTES));
    if (!image)
        return std::nullopt;
    auto values = decode_store(*image);
    if (!values)
        return std::nullopt;
    const auto found = values->find(key);
    if (found == values->end() || found->second.text || found->second.file.empty())
        return std::nullopt;
    ValueFile named{found->second.file, found->second.bytes};
    if (named.bytes > QUOTA_BYTES)
        return std::nullopt;

    // The values folder as the store checks it, but only looked at.
    auto folders = StoreFolder::looking_at(data_folder_fd);
    const auto folder = folders.values(false);
    if (!folder)
        return std::nullopt;
    auto file = core::open_private_file_at(*folder, named.file, untouched(QUOTA_BYTES, named.bytes));
    if (!file)
        return std::nullopt;
    return EarlyValueFile{std::move(named), std::move(file->handle)};
}

}  // namespace framework::storage
