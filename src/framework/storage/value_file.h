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

// Whether a failure to read a store's file proves the file damaged (another size, a link, a FIFO or a
// device, a folder, another user's or one others can write, larger than any value), so that it is set
// aside; any other failure (a failure of the moment, a refusal of the system) leaves it named and read
// again at its next use. A missing file is neither: there is nothing to keep.
[[nodiscard]] bool proves_damage(const core::FileError& error);

}  // namespace framework::storage
