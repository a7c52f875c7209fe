#pragma once
// utf8_prefix: a text cut to a byte budget without splitting a character, for logged values, stored tag
// texts and page messages that are capped in bytes. The cut steps back over continuation bytes only,
// so malformed text is cut as well-formed text would be and never grows. Pure function; any thread.

#include <cstddef>
#include <string_view>

namespace framework::core {

// The longest prefix of at most `max_bytes` bytes that does not cut a UTF-8 sequence in two.
[[nodiscard]] std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

}  // namespace framework::core
