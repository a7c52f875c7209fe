#include "framework/core/unicode_space.h"

#include "framework/core/utf8_code_point.h"

namespace framework::core {

std::string_view trim_leading_white_space(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf8CodePoint point = decode_utf8_code_point(text, at);
        if (!point.is_valid || !is_white_space(point.value))
            break;
        at += point.length;
    }
    return text.substr(at);
}

std::string_view trim_white_space(std::string_view text) {
    text = trim_leading_white_space(text);
    // Walk forward, remembering where the last other character ended: malformed bytes cannot be decoded
    // backwards the way a forward reader sees them.
    std::size_t end = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8CodePoint point = decode_utf8_code_point(text, at);
        at += point.length;
        if (!point.is_valid || !is_white_space(point.value))
            end = at;
    }
    return text.substr(0, end);
}

}  // namespace framework::core
