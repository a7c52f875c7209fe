// Reading the lyrics service's replies: LRC time tags as one table (fractions, several tags on a line,
// metadata tags, signs, broken tags), the line splitting, the decision between synced, plain, instrumental
// and none, and hostile replies: huge tag runs, numbers past every range, bytes that are not text, and
// the caps on lines and text.

#include "lyrics/lyrics_reply.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tolvex::lyrics {
namespace {

using framework::json::Value;

std::vector<LyricLine> timed(std::string text) {
    return parse_timed_lines(text);
}

// Expected lines stand in time order, not in the order of the text, and an empty list means the
// text gives no timed line. A time is minutes * 60,000 plus seconds * 1,000, so [01:02.5] is
// 60,000 + 2,500 = 62,500 ms.
TEST(LyricsReplyTimedLines, reads_tags_as_the_table_says) {
    // Seconds too large for the range stop at this maximum, while huge minutes wrap: 2^64 - 1
    // minutes times 60,000 comes out as 2^64 - 60,000. Minutes that do not fit 64 bits at all lose
    // their line.
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    const struct {
        const char* name;
        std::string text;
        // Several tags before one text give one line per tag, each with its own copy of the text.
        // Negative seconds count as 0, so [1:-5] is 60,000, whereas negative minutes drop the
        // line.
        std::vector<LyricLine> lines;
    } cases[] = {
        {"plain tag", "[00:12.34]Hello", {{12340, "Hello"}}},
        {"one decimal, space before text", "[01:02.5] x", {{62500, "x"}}},
        {"two tags", "[00:01.00][00:30.00] Chorus", {{1000, "Chorus"}, {30000, "Chorus"}}},
        {"tag alone", "[00:05.00]", {{5000, ""}}},
        {"metadata", "[ar:Someone]\n[length: 03:25]\n[offset:+500]\nHello [00:01.00]", {}},
        {"tag without colon skipped", "[xx][00:01.00]Hi", {{1000, "Hi"}}},
        {"unclosed bracket is text", "[00:01.00] [Chorus", {{1000, "[Chorus"}}},
        {"plus minutes", "[+1:00.0]x", {{60000, "x"}}},
        {"minus minutes", "[-1:00.0]x", {}},
        {"negative seconds", "[1:-5]x", {{60000, "x"}}},
        {"sorted, stable", "[00:20.00]b\n[00:10.00]a\n[00:10.00]a2", {{10000, "a"}, {10000, "a2"}, {20000, "b"}}},
        {"carriage returns", "[00:01.00]a\r\n[00:02.00]b\r\n", {{1000, "a"}, {2000, "b"}}},
        {"half rounds away from zero", "[0:0.0005]x", {{1, "x"}}},
        {"exponent", "[0:1.5e1]x", {{15000, "x"}}},
        {"seconds past every range", "[0:1e400]x", {{max, "x"}}},
        {"tiny seconds", "[0:1e-400]x", {{0, "x"}}},
        {"minutes past 64 bits", "[99999999999999999999999:00]x", {}},
        {"minutes wrap", "[18446744073709551615:00]x", {{18446744073709551615u * 60000u, "x"}}},
        {"not a number", "[0:nan]x\n[0:inf]y\n[0:1.]z\n[0:.5]w\n[0:1e]v", {{500, "w"}, {1000, "z"}}},
        {"white space inside the tag", "[ 01 : 02 ]x", {{62000, "x"}}},
    };
    for (const auto& c : cases) {
        const auto lines = timed(c.text);
        // The name in the message is what tells the rows apart, since they all fail at this same
        // place.
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// The expected value holds the timed lines, the plain lines and the instrumental flag; nullopt
// means the reply offers nothing to show. Leading empty plain lines are kept, the final newline
// adds none, and a text of white space alone counts as missing. A field of the wrong type is
// treated as absent, so the string "true" does not make a reply instrumental.
TEST(LyricsReplyDecision, picks_synced_plain_instrumental_or_none) {
    const struct {
        const char* name;
        Value reply;
        std::optional<Lyrics> lyrics;
    } cases[] = {
        {"synced and plain", Value{{"syncedLyrics", "[00:01.00]a"}, {"plainLyrics", "a"}},
         Lyrics{{{1000, "a"}}, {"a"}, false}},
        {"plain with empty lines", Value{{"syncedLyrics", nullptr}, {"plainLyrics", "\n\nLa la\n"}},
         Lyrics{{}, {"", "", "La la"}, false}},
        {"instrumental, no texts", Value{{"instrumental", true}, {"syncedLyrics", nullptr}, {"plainLyrics", nullptr}},
         Lyrics{{}, {}, true}},
        {"not instrumental, no texts", Value{{"instrumental", false}, {"syncedLyrics", nullptr}}, std::nullopt},
        {"blank plain, no tags", Value{{"plainLyrics", " \n\t\n"}, {"syncedLyrics", "no tags"}}, std::nullopt},
        {"wrong types", Value{{"plainLyrics", 5}, {"syncedLyrics", Value::array()}, {"instrumental", "true"}},
         std::nullopt},
        {"array", Value::array({Value{{"plainLyrics", "a"}}}), std::nullopt},
        {"null", Value(nullptr), std::nullopt},
        {"number", Value(3), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_lyrics_reply(c.reply), c.lyrics) << c.name;
}

TEST(LyricsReplyUntrusted, holds_its_caps_on_hostile_text) {
    // 100,000 tags before a long text: the timed lines stop at their cap, the text bytes at theirs.
    std::string tags;
    for (int i = 0; i < 100'000; ++i)
        tags += "[00:01.00]";
    // The tags share this one text, so without a cap 100,000 lines of 200,000 bytes would take 20
    // billion bytes.
    const std::string long_text(200'000, 'x');
    auto many = parse_timed_lines(tags + long_text);
    EXPECT_LE(many.size(), MAX_TIMED_LINES);
    // The byte cap covers the sum over the lines, not a single line.
    std::size_t bytes = 0;
    for (const auto& line : many)
        bytes += line.text.size();
    EXPECT_LE(bytes, MAX_LYRICS_TEXT_BYTES);
    // An empty result would meet both limits above, so this makes sure that something was read.
    EXPECT_FALSE(many.empty());

    std::string lines;
    // Fifty lines over the cap: the exact count below shows that the surplus is cut off and the
    // reply is not refused as a whole.
    for (std::size_t i = 0; i < MAX_TIMED_LINES + 50; ++i)
        lines += "[00:01.00]a\n";
    EXPECT_EQ(parse_timed_lines(lines).size(), MAX_TIMED_LINES);
    std::string plain;
    for (std::size_t i = 0; i < MAX_PLAIN_LINES + 50; ++i)
        plain += "a\n";
    EXPECT_EQ(parse_plain_lines(plain).size(), MAX_PLAIN_LINES);

    // NUL bytes and invalid UTF-8 pass through as bytes of the line's text without harm.
    const std::string odd("[00:02.00]a\0b\xFF\xC0 \n", 16);
    // The 16 bytes are the ten of the tag, then a, NUL, b, the two invalid bytes and a space. The
    // length has to be given, because a string made from the bare literal would end at the NUL.
    const auto read = parse_timed_lines(odd);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].time_ms, 2000u);
    // The space at the end is trimmed, which leaves five of the six bytes after the tag.
    EXPECT_EQ(read[0].text, std::string("a\0b\xFF\xC0", 5));
    // Without a closing bracket there is no tag, so a million opening ones yield no line.
    EXPECT_TRUE(parse_timed_lines(std::string(1'000'000, '[')).empty());
    EXPECT_TRUE(parse_timed_lines("[[[[[]]]]]").empty());
}

}  // namespace
}  // namespace tolvex::lyrics
