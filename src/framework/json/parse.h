#pragma once
// Reading JSON text into a Value: a strict reader for the program's own stored records and a lenient one for
// replies from the web. Both cap nesting (so a hostile text cannot exhaust the stack of code that walks the
// value) and accept only whitespace after the value. Any thread.

#include "framework/json/error.h"

#include <cstddef>
#include <expected>
#include <limits>
#include <string_view>

namespace framework::json {

// Arrays and objects may nest this many levels (the outermost counts as the first); one more is an error.
inline constexpr std::size_t MAX_DEPTH = 127;
// The lenient reader refuses longer texts before reading them.
inline constexpr std::size_t LENIENT_MAX_BYTES = 16u * 1024 * 1024;

struct ParseOptions {
    bool reject_duplicates = true;  // a member given twice is an error ("duplicate field `k`")
    std::size_t max_depth = MAX_DEPTH;
    std::size_t max_bytes = std::numeric_limits<std::size_t>::max();
    bool allow_byte_order_mark = false;  // a leading UTF-8 byte order mark is skipped instead of refused
};

[[nodiscard]] std::expected<Value, Error> parse(std::string_view text, const ParseOptions& options);

// Stored records: duplicates refused, depth capped, no byte order mark, nothing but whitespace after the value.
[[nodiscard]] std::expected<Value, Error> parse_strict(std::string_view text);

// Web replies: a member given twice keeps its last value, a byte order mark is skipped, the size is capped.
[[nodiscard]] std::expected<Value, Error> parse_lenient(std::string_view text,
                                                        std::size_t max_bytes = LENIENT_MAX_BYTES);

}  // namespace framework::json
