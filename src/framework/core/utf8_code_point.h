#pragma once
// utf8_code_point: reading one UTF-8 code point and writing one, for every reader that walks text by
// characters (JSON strings, script texts, case mapping). Well-formedness follows Unicode's table, so
// overlong forms, surrogates and values above U+10FFFF are malformed at their second byte. Pure; any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace framework::core {

inline constexpr char32_t UTF8_REPLACEMENT_CHARACTER = 0xFFFD;

struct Utf8CodePoint {
    char32_t value;
    std::size_t length;  // bytes consumed, at least 1
    bool is_valid;
};

// The code point at byte `at` (below the text's size); a malformed sequence gives U+FFFD and the length
// of its maximal malformed prefix, so a lossy reader replaces each malformed run once.
[[nodiscard]] Utf8CodePoint decode_utf8_code_point(std::string_view text, std::size_t at);

// Appends the UTF-8 bytes of a code point (U+0000 to U+10FFFF).
void append_utf8(std::string& out, char32_t code_point);

}  // namespace framework::core
