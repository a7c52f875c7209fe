#pragma once
// Unicode text rules shared by the library, the history and the searches: White_Space trimming and
// splitting, and lower case by the full default mapping (special casing, final sigma included), so a
// query typed in capitals finds "été" and a Greek word ending in Σ finds its ς.
// Pure functions on UTF-8 text; any thread.

#include <string>
#include <string_view>
#include <vector>

namespace tolvex::library {

// True for the Unicode White_Space characters: tab, line feed, vertical tab, form feed, carriage return,
// space, U+0085, U+00A0, U+1680, U+2000 to U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
[[nodiscard]] bool is_white_space(char32_t code_point);

// The text without White_Space at either end. Bytes that are not valid UTF-8 are never trimmed.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

// True when the text holds nothing but White_Space (the empty text included).
[[nodiscard]] bool is_blank(std::string_view text);

// The pieces between runs of White_Space, empty pieces dropped.
[[nodiscard]] std::vector<std::string_view> split_white_space(std::string_view text);

// The full lower-case mapping of the text (İ becomes "i̇", Σ at the end of a word becomes ς). ASCII text

[[nodiscard]] std::string lower_case(std::string_view text);

// Appends the lower case of the text to `out` (no allocation when `out` has room and the text is ASCII).
void append_lower_case(std::string& out, std::string_view text);

// True when the bytes are well-formed UTF-8.
[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

}  // namespace tolvex::library
