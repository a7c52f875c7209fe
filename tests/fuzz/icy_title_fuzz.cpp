// The stream player's ICY title handling: a metadata block as a server sends it, its StreamTitle taken
// out, and any text from outside made plain (the tags FFmpeg reports go the same way). Promises held: a
// title is valid UTF-8 of at most the cap, with no control characters and no spaces at its ends; a block
// past the protocol's size is not read.

#include "audio/stream/icy_metadata.h"
#include "fuzz/support/fuzz_support.h"

#include <cstdint>

namespace {

namespace audio = tolvex::audio;
using tolvex::fuzz::check;

// The code point at `at` of valid UTF-8 and its length, or a length of 0.
std::pair<std::uint32_t, std::size_t> decode(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xc2 && lead <= 0xdf ? 2
                               : lead >= 0xe0 && lead <= 0xef ? 3
                               : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                              : 0;
    if (length == 0 || at + length > text.size())
        return {0, 0};
    std::uint32_t code = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80)
            return {0, 0};
        code = (code << 6) | (byte(at + i) & 0x3f);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
        return {0, 0};
    return {code, length};
}

void check_plain(std::string_view title, std::size_t max_bytes) {
    check(title.size() <= max_bytes, "a title longer than its cap");
    check(title.empty() || (title.front() != ' ' && title.back() != ' '), "a title with spaces at its ends");
    for (std::size_t at = 0; at < title.size();) {
        const auto [code, length] = decode(title, at);
        check(length > 0, "a title that is not valid UTF-8");
        check(code >= 0x20 && code != 0x7f && !(code >= 0x80 && code < 0xa0), "a title with a control character");
        at += length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tolvex::fuzz::prepare_process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = tolvex::fuzz::text_of(data, size);
    if (const auto title = audio::icy_stream_title(text)) {
        check(text.size() <= audio::ICY_MAX_BLOCK_BYTES, "a block past the protocol's size was read");
        check_plain(*title, audio::ICY_MAX_TITLE_BYTES);
    }
    check_plain(audio::plain_text(text, audio::ICY_MAX_TITLE_BYTES), audio::ICY_MAX_TITLE_BYTES);
    check_plain(audio::plain_text(text, 7), 7);
    return 0;
}
