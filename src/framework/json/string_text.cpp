#include "framework/json/string_text.h"

#include "framework/core/utf8_code_point.h"

#include <cstdint>

namespace framework::json {

namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";
constexpr char HEX_DIGITS[] = "0123456789abcdef";

void append_escape(std::string& out, std::uint8_t c) {
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\r':
            out += "\\r";
            return;
        default:
            out += "\\u00";
            out += HEX_DIGITS[c >> 4];
            out += HEX_DIGITS[c & 0xF];
    }
}

bool needs_escape(std::uint8_t c) {
    return c < 0x20 || c == '"' || c == '\\';
}

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    std::size_t at = 0;
    while (at < text.size()) {
        // Copy the longest run of plain ASCII at once; this is the common case and keeps big values fast.
        std::size_t run = at;
        while (run < text.size()) {
            auto c = static_cast<std::uint8_t>(text[run]);
            if (c >= 0x80 || needs_escape(c))
                break;
            ++run;
        }
        out.append(text.substr(at, run - at));
        at = run;
        if (at == text.size())
            break;
        auto c = static_cast<std::uint8_t>(text[at]);
        if (c < 0x80) {
            append_escape(out, c);
            ++at;
            continue;
        }
        // A malformed sequence is replaced as every reader of outside bytes replaces it
        // (framework::core::repaired_utf8): one U+FFFD for each maximal malformed run.
        const core::Utf8CodePoint point = core::decode_utf8_code_point(text, at);
        if (point.is_valid)
            out.append(text.substr(at, point.length));
        else
            out += REPLACEMENT_CHARACTER;
        at += point.length;
    }
    out += '"';
}

std::string quoted(std::string_view text) {
    std::string out;
    append_quoted(out, text);
    return out;
}

}  // namespace framework::json
