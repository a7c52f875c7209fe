#pragma once
// parse_lyrics_reply: one reply object of the lyrics service read into Lyrics: "syncedLyrics" (lines with
// [mm:ss.xx] time tags), "plainLyrics" and "instrumental". The reply comes from outside, so what it may
// make is capped: timed lines, plain lines and the bytes of all line texts together; what lies beyond a
// cap is left out. Pure, never fails; any thread.

#include "framework/json/error.h"
#include "lyrics/lyrics_records.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace tolvex::lyrics {

// Replies larger than this are refused by the HTTP client (real replies stay far below).
inline constexpr std::size_t MAX_LYRICS_REPLY_BYTES = 2u * 1024 * 1024;
inline constexpr std::size_t MAX_TIMED_LINES = 10'000;
inline constexpr std::size_t MAX_PLAIN_LINES = 10'000;
// All texts of one record together: a long line repeated under many tags must not multiply.
inline constexpr std::size_t MAX_LYRICS_TEXT_BYTES = 4u * 1024 * 1024;

// None when the value holds no usable lyrics (not an object, no timed line and no non-empty plain line,
// and not marked instrumental).
[[nodiscard]] std::optional<Lyrics> parse_lyrics_reply(const framework::json::Value& reply);

// The timed lines of an LRC text, sorted by time (stable).
[[nodiscard]] std::vector<LyricLine> parse_timed_lines(std::string_view text);
// The plain lines of a text, each trimmed, empty ones kept.
[[nodiscard]] std::vector<std::string> parse_plain_lines(std::string_view text);

}  // namespace tolvex::lyrics
