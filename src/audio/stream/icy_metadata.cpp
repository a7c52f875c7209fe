#include "audio/stream/icy_metadata.h"

#include "framework/core/utf8_code_point.h"
#include "framework/core/utf8_repair.h"

#include <algorithm>
#include <cstdint>

namespace tolvex::audio {

namespace fw = framework;

namespace {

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
    const std::string utf8 = fw::core::repaired_utf8(raw, fw::core::MalformedUtf8::ReadAllAsLatin1);
    std::string out;
    out.reserve(std::min(utf8.size(), max_bytes));
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = fw::core::decode_utf8_code_point(utf8, at).length;  // valid by construction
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
