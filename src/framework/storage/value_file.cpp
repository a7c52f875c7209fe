#include "framework/storage/value_file.h"

#include "framework/storage/atomic_file.h"
#include "framework/storage/storage.h"

#include <cerrno>

namespace framework::storage {

std::expected<std::string, core::FileError> read_value_file_at(int folder_fd, std::string_view name,
                                                               std::uint64_t bytes) {
    // No value is this large: the small file's claim is refused before a byte is read.
    if (bytes > QUOTA_BYTES)
        return std::unexpected(core::file_error(EFBIG));
    return read_store_file_at(folder_fd, name, QUOTA_BYTES, bytes);
}

}  // namespace framework::storage
