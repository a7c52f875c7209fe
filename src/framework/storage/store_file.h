#pragma once
// The small file of the store, "storage.json": one compact JSON object whose members are the keys in
// ascending byte order. A small value stands in it as a JSON string holding the text, escaped as every
// JSON text of the program is; a large value stands as {"file":NAME,"bytes":N}: its text, as it is, in
// the file NAME of the values folder, N bytes long. A store written before large values had files of
// their own holds only strings and reads the same way. Any thread: pure functions.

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
// A small file this much larger than the cap cannot be a store this program wrote (escaping at most
// multiplies a text by six, and an earlier version kept every value in it); it is treated as damaged
// rather than read into memory.
inline constexpr std::uint64_t MAX_SMALL_FILE_BYTES = 8 * QUOTA_BYTES;

// The folder, beside FILE_NAME, of the large values' files.
inline constexpr std::string_view VALUES_FOLDER = "Storage";
// Appended to the name of a value's file that was found damaged and set aside.
inline constexpr std::string_view CORRUPT_SUFFIX = ".corrupt";

// The small file's image of `values`: a value naming a file stands as a reference to it, any other with
// its text.
std::string encode_store(const Values& values);
// The image of plain texts, all of them standing in the small file.
std::string encode_texts(const Entries& entries);

// The values of an image, or the reason it is not one: not JSON, something other than whitespace after
// the object, a member that is neither a string nor a reference, a reference to a name outside the values
// folder. A key given twice keeps its last value. (A text, not a kind: every caller treats any such image
// as damaged and only writes the reason in its record.)
[[nodiscard]] std::expected<Values, std::string> decode_store(std::string_view image);

}  // namespace framework::storage
