#pragma once
// utf8_repair: bytes from outside (skin files, scripts, web replies, stream titles, stored records) made
// into valid UTF-8, and the check whether they already are. Every reader repairs through this one piece
// over the one code point reader, so the same bytes read the same wherever they come in.
// Pure functions; any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace framework::core {

// What a repair does with bytes that are not well-formed UTF-8.
enum class MalformedUtf8 {
    // Each maximal malformed subsequence becomes one U+FFFD: a stray continuation byte, a lead byte that
    // never starts a character (C0, C1, F5 to FF), the bytes of an overlong form, of a surrogate or of a
    // value above U+10FFFF, and a sequence cut off by the end of the bytes. Valid text around it stays.
    ReplaceEachSequence,
    // The whole text is read as Latin-1 instead, each byte one character: servers from before UTF-8 send
    // Latin-1, and a text that is not UTF-8 throughout is taken for one of theirs. Valid UTF-8 stays.
    ReadAllAsLatin1,
};

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
[[nodiscard]] bool is_valid_utf8(std::string_view text);

// The bytes as valid UTF-8 under `rule`; valid UTF-8 comes back unchanged. NUL bytes stay.
[[nodiscard]] std::string repaired_utf8(std::string_view bytes,
                                        MalformedUtf8 rule = MalformedUtf8::ReplaceEachSequence);

}  // namespace framework::core
