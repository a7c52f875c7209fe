#pragma once
// A large value of the data folder's store read before the store is opened, so that the start can parse a
// big library on a thread of its own while the windowing system comes up. It only reads: "storage.json"
// and the value's file are opened from the data folder's descriptor by the store's own readers, with the
// store's caps and checks (no link, FIFO or device, this user's own file of the named size), and a file or
// folder that the store would first have to make private, set aside or mend is left to the store. What was
// read is the key's value only while the store, once open, names the same file: the caller checks
// Storage::holds_value_file() before using it and reads the store as usual otherwise.
// Any thread: it touches no state of the process's store.

#include "framework/storage/storage.h"

#include <functional>
#include <optional>
#include <string_view>

namespace framework::storage {

// Hands the text of `key` to `visit` when the small file in the folder `data_folder_fd` names a file of
// its own for it, and answers that file; nothing when the key is absent, small, or anything on the way
// cannot be read as it stands.
[[nodiscard]] std::optional<ValueFile> read_value_file_early(int data_folder_fd, std::string_view key,
                                                             const std::function<void(std::string_view)>& visit);

}  // namespace framework::storage
