#pragma once
// Reading a large value's file: the whole file is read into memory (a file mapped instead would stop the
// program with SIGBUS when it shrinks under the mapping or the disk cannot give a page), after the checks
// of every file of the store, and never for more than the cap on one value: a small file that names a
// larger file is refused before it is opened. Any thread; plain calls on descriptors.

#include "framework/core/file_error.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace framework::storage {

// The text of the value's file folder/name, `bytes` long: the errors of read_store_file_at(), TooLarge for
// more bytes than QUOTA_BYTES, and WrongSize for a file that is not, or no longer, `bytes` long once read.
[[nodiscard]] std::expected<std::string, core::FileError> read_value_file_at(int folder_fd, std::string_view name,
                                                                             std::uint64_t bytes);

}  // namespace framework::storage
