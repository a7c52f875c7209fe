#pragma once
// The file image of the store: one compact JSON object whose members are the keys in ascending byte order,
// each value a JSON string holding the stored text, escaped as every JSON text of the program is.
// Any thread: pure functions.

#include "framework/storage/store_map.h"

#include <expected>
#include <string>
#include <string_view>

namespace framework::storage {

inline constexpr std::string_view FILE_NAME = "storage.json";
// A write in progress, or one a crash interrupted; renamed over FILE_NAME when complete.
inline constexpr std::string_view TEMPORARY_NAME = "storage.json.tmp";
// A damaged store, moved aside at the first use of the run.
inline constexpr std::string_view CORRUPT_NAME = "storage.json.corrupt";

std::string encode_store(const Entries& entries);

// The entries of a file image, or the reason it is not one: not JSON, something other than whitespace after
// the object, or a member whose value is not a string. A key given twice keeps its last value.
[[nodiscard]] std::expected<Entries, std::string> decode_store(std::string_view image);

}  // namespace framework::storage
