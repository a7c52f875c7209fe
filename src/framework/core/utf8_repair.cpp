#include "framework/core/utf8_repair.h"

#include "framework/core/utf8_code_point.h"

#include <cstdint>
#include <cstring>

namespace framework::core {

namespace {

// Where the well-formed run that starts at `at` ends: at the first malformed sequence, or at the end.
std::size_t valid_run_end(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        // Runs of ASCII, most of any text, are passed eight bytes at a time.
        if (std::uint64_t word = 0; text.size() - at >= sizeof word) {
            std::memcpy(&word, text.data() + at, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                at += sizeof word;
                continue;
            }
        }
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const Utf8CodePoint point = decode_utf8_code_point(text, at);
        if (!point.is_valid)
            return at;
        at += point.length;
    }
    return at;
}

std::string latin1_as_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes)
        append_utf8(out, static_cast<unsigned char>(c));
    return out;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    return valid_run_end(text, 0) == text.size();
}

std::string repaired_utf8(std::string_view bytes, MalformedUtf8 rule) {
    std::size_t at = valid_run_end(bytes, 0);
    if (at == bytes.size())
        return std::string(bytes);
    if (rule == MalformedUtf8::ReadAllAsLatin1)
        return latin1_as_utf8(bytes);
    std::string out;
    out.reserve(bytes.size() + 2);
    out.append(bytes.substr(0, at));
    while (at < bytes.size()) {
        // `at` is a malformed sequence: its maximal malformed prefix becomes one replacement character.
        append_utf8(out, UTF8_REPLACEMENT_CHARACTER);
        at += decode_utf8_code_point(bytes, at).length;
        const std::size_t end = valid_run_end(bytes, at);
        out.append(bytes.substr(at, end - at));
        at = end;
    }
    return out;
}

}  // namespace framework::core
