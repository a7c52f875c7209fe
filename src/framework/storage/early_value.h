#pragma once
// A large value of the data folder's store read before the store is opened, so that the start can parse a
// big library on a thread of its own while the windowing system comes up. It only reads: "storage.json"
// and the value's file are opened from the data folder's descriptor by the store's own readers, with the
// store's caps and checks (no link, FIFO or device, this user's own file of the named size), and a file or
// folder that the store would first have to make private, set aside or mend is left to the store. What was
// read is the key's value only while the store, once open, names the same file: the caller checks
// Storage::holds_value_file() before using it and reads the store as usual otherwise.
// Any thread: it touches no state of the process's store.

#include "framework/core/file_handle.h"
#include "framework/storage/storage.h"

#include <optional>
#include <string_view>

namespace framework::storage {

// A small file larger than this is left to the store: it holds large values as texts of its own, as an
// earlier version kept them (a store of this version keeps only values of under 4 KiB there), and the
// store carries them over into files of their own. Decoding it here as well would double the work of
// that start for nothing.
inline constexpr std::uint64_t MAX_EARLY_SMALL_FILE_BYTES = 4 * 1024 * 1024;

// The file of `key`'s value, opened and checked as the store opens it, for a caller that reads it its own
// way: the file the small file in the folder `data_folder_fd` names and its descriptor, at its start.
// Nothing when the key is absent, small, or anything on the way cannot be read as it stands. The caller
// takes the value only as `file.bytes` bytes, read whole.
struct EarlyValueFile {
    ValueFile file;
    core::FileHandle handle;
};
[[nodiscard]] std::optional<EarlyValueFile> open_value_file_early(int data_folder_fd, std::string_view key);

}  // namespace framework::storage
