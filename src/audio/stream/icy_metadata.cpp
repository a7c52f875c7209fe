#include "audio/stream/icy_metadata.h"

#include <algorithm>
#include <cstdint>

namespace tolvex::audio {

namespace {

// Length of the UTF-8 sequence at `at` when it is valid (shortest form, no surrogates, at most
// U+10FFFF), else 0.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t next = byte(at + i);
        if ((next & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3f);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    if (overlong || surrogate || code > 0x10ffff)
        return 0;
    return length;
}

bool is_valid_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_sequence_length(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::string latin1_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        const auto u = static_cast<std::uint8_t>(c);
        if (u < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xc0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3f)));
        }
    }
    return out;
}

// C0 and C1 controls and DEL; a tab or line break becomes a space so words stay apart.
bool is_control(std::string_view sequence) {
    const auto lead = static_cast<std::uint8_t>(sequence[0]);
    if (sequence.size() == 1)
        return lead < 0x20 || lead == 0x7f;
    if (sequence.size() == 2 && lead == 0xc2)
        return static_cast<std::uint8_t>(sequence[1]) < 0xa0;  // U+0080..U+009F
    return false;
}

bool is_space(char c) {
    return c == ' ';
}

}  // namespace

std::string plain_text(std::string_view raw, std::size_t max_bytes) {
    const std::string utf8 = is_valid_utf8(raw) ? std::string(raw) : latin1_to_utf8(raw);
    std::string out;
    out.reserve(std::min(utf8.size(), max_bytes));
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = utf8_sequence_length(utf8, at);  // valid by construction
        const std::string_view sequence(utf8.data() + at, length);
        at += length;
        if (is_control(sequence)) {
            const char c = sequence[0];
            if ((c == '\t' || c == '\n' || c == '\r') && !out.empty() && !is_space(out.back()) &&
                out.size() < max_bytes)
                out.push_back(' ');
            continue;
        }
        if (out.size() + length > max_bytes)
            break;
        out.append(sequence);
    }
    std::size_t begin = 0;
    while (begin < out.size() && is_space(out[begin]))
        ++begin;
    std::size_t end = out.size();
    while (end > begin && is_space(out[end - 1]))
        --end;
    return out.substr(begin, end - begin);
}

std::optional<std::string> icy_stream_title(std::string_view block) {
    if (block.size() > ICY_MAX_BLOCK_BYTES)
        return std::nullopt;
    // Blocks are NUL-padded to a multiple of 16 bytes.
    if (const auto nul = block.find('\0'); nul != std::string_view::npos)
        block = block.substr(0, nul);
    constexpr std::string_view KEY = "StreamTitle='";
    const auto start = block.find(KEY);
    if (start == std::string_view::npos)
        return std::nullopt;
    const std::string_view value_and_rest = block.substr(start + KEY.size());
    // A title may hold apostrophes: the value ends at the first "';" (the next field's start), or at
    // the last apostrophe of the block when the field is the last one and its ";" is missing.
    auto end = value_and_rest.find("';");
    if (end == std::string_view::npos)
        end = value_and_rest.rfind('\'');
    if (end == std::string_view::npos)
        end = value_and_rest.size();
    return plain_text(value_and_rest.substr(0, end), ICY_MAX_TITLE_BYTES);
}

}  // namespace tolvex::audio
