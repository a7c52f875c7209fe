#pragma once
// Unicode text rules shared by the library, the history and the searches: White_Space trimming and
// splitting, and lower case by the full default mapping (special casing, final sigma included), so a
// query typed in capitals finds "été" and a Greek word ending in Σ finds its ς.
// Pure functions on UTF-8 text; any thread.

#include "framework/core/unicode_space.h"

#include <string>
#include <string_view>
#include <vector>

namespace tolvex::library {

// The Unicode White_Space characters, and the text without them at either end (bytes that are not valid
// UTF-8 are never trimmed), as every reader of the program trims.
using framework::core::is_white_space;
using framework::core::trim_white_space;

// True when the text holds nothing but White_Space (the empty text included).
[[nodiscard]] bool is_blank(std::string_view text);

// The pieces between runs of White_Space, empty pieces dropped.
[[nodiscard]] std::vector<std::string_view> split_white_space(std::string_view text);

// The full lower-case mapping of the text (İ becomes "i̇", Σ at the end of a word becomes ς). ASCII text

[[nodiscard]] std::string lower_case(std::string_view text);

// Appends the lower case of the text to `out` (no allocation when `out` has room and the text is ASCII).
void append_lower_case(std::string& out, std::string_view text);

}  // namespace tolvex::library
