// The lyrics service's replies: the bytes read as a JSON reply and given to parse_lyrics_reply, and the
// same bytes read as LRC text and as plain lines. Promises held: the caps on timed lines, plain lines and
// text bytes; timed lines in ascending order; texts trimmed; a result only when it holds something.

#include "framework/json/parse.h"
#include "fuzz/support/fuzz_support.h"
#include "lyrics/lyrics_reply.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

namespace lyrics = tolvex::lyrics;
using tolvex::fuzz::check;

bool is_trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    return text.empty() || (!blank(text.front()) && !blank(text.back()));
}

void check_lines(const std::vector<lyrics::LyricLine>& synced, const std::vector<std::string>& plain) {
    check(synced.size() <= lyrics::MAX_TIMED_LINES, "more timed lines than the cap");
    check(plain.size() <= lyrics::MAX_PLAIN_LINES, "more plain lines than the cap");
    std::size_t synced_bytes = 0;
    for (std::size_t i = 0; i < synced.size(); ++i) {
        check(i == 0 || synced[i - 1].time_ms <= synced[i].time_ms, "timed lines out of order");
        check(is_trimmed(synced[i].text), "a timed line not trimmed");
        synced_bytes += synced[i].text.size();
    }
    std::size_t plain_bytes = 0;
    for (const auto& line : plain) {
        check(is_trimmed(line), "a plain line not trimmed");
        plain_bytes += line.size();
    }
    check(synced_bytes <= lyrics::MAX_LYRICS_TEXT_BYTES, "timed texts past the byte cap");
    check(plain_bytes <= lyrics::MAX_LYRICS_TEXT_BYTES, "plain texts past the byte cap");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto value = framework::json::parse_lenient(bytes, lyrics::MAX_LYRICS_REPLY_BYTES)) {
        if (const auto found = lyrics::parse_lyrics_reply(*value)) {
            check_lines(found->synced, found->plain);
            const bool has_words = std::any_of(found->plain.begin(), found->plain.end(),
                                               [](const std::string& line) { return !line.empty(); });
            check(found->instrumental || !found->synced.empty() || has_words, "lyrics without anything in them");
        }
    }
    check_lines(lyrics::parse_timed_lines(bytes), lyrics::parse_plain_lines(bytes));
    return 0;
}
