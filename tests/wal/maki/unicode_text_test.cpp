/*
 * Checks text functions that store UTF-8 but count and compare in UTF-16 units, where a character
 * above U+FFFF takes two. A malformed byte reads as one U+FFFD instead of stopping the work.
 * Several texts mix long ASCII runs with wide or broken characters, so that the counts must stay
 * right where one run ends and another begins. Searching, trimming and case mapping are covered as
 * well.
 */
#include "wal/maki/value/unicode_text.h"

#include "wal/maki/value/case_mapping.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvex::wal::maki {
namespace {

struct CutCase {
    std::string_view name;
    std::string_view text;
    // Start and length are in UTF-16 units, not in bytes or characters.
    std::int32_t start;
    std::int32_t length;
    std::string_view expected;
};

// A negative start becomes 0 without shortening the length, so -2 and 3 still give "abc". A length
// of 2147483647 added to the start would overflow 32 bits. Cutting a pair in half leaves U+FFFD in
// place of the half. In the case around a pair, i is unit 8, the pair units 9 and 10, and j unit
// 11.
const CutCase CUTS[] = {
    {"negative_start_counts_from_0", "abcdef", -2, 3, "abc"},
    {"negative_length_reaches_the_end", "abcdef", 2, -1, "cdef"},
    {"start_at_the_length", "abcdef", 6, 2, ""},
    {"zero_length", "abcdef", 1, 0, ""},
    {"length_near_the_largest_integer", "abcdef", 1, 2147483647, "bcdef"},
    {"through_a_surrogate_pair_at_the_end", "\U0001F600", 0, 1, "\uFFFD"},
    {"through_a_surrogate_pair_at_the_start", "\U0001F600x", 1, 2, "\uFFFDx"},
    {"whole_pair", "a\U0001F600b", 1, 2, "\U0001F600"},
    {"inside_a_run_of_ascii_longer_than_a_word", "abcdefghijklmnopqrstuvwxyz", 3, 17, "defghijklmnopqrst"},
    {"ascii_runs_around_a_pair", "abcdefghi\U0001F600jklmnopqr", 8, 4, "i\U0001F600j"},
    {"a_malformed_byte_between_runs_is_one_replacement", "abcdefgh\xFFijklmnop", 7, 3, "h\uFFFDi"},
    {"a_cut_ending_inside_a_run", "\u00E9abcdefghijkl", 0, 5, "\u00E9abcd"},
};

class Utf16Cut : public ::testing::TestWithParam<CutCase> {};
TEST_P(Utf16Cut, cuts_in_utf16_units) {
    EXPECT_EQ(utf16_substring(GetParam().text, GetParam().start, GetParam().length), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Maki, Utf16Cut, ::testing::ValuesIn(CUTS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnicodeText, counts_utf16_units) {
    EXPECT_EQ(utf16_length("\U0001F600"), 2);
    EXPECT_EQ(utf16_length("é"), 1);
    // The second argument is a byte offset: é fills two bytes but counts as one unit.
    EXPECT_EQ(utf16_index("éa", 2), 1);
}

TEST(UnicodeText, counts_across_ascii_runs_and_malformed_bytes) {
    EXPECT_EQ(utf16_length("abcdefghijk\U0001F600lmnopqrstuvw"), 25);
    EXPECT_EQ(code_point_count("abcdefghijk\U0001F600lmnopqrstuvw"), 24);
    // 8 letters, a lone C3 as one replacement, C3 A9 as é, then 8 letters: 18.
    EXPECT_EQ(code_point_count("abcdefgh\xC3\xC3\xA9ijklmnop"), 18);
    EXPECT_EQ(utf16_index("abcdefghijk\U0001F600lmnop", 13), 13);  // inside the pair: it counts whole
}

// Texts that part after a long common beginning, inside a character or after a malformed run.
TEST(UnicodeText, compares_texts_that_part_late) {
    // The common beginning is long, so the difference lies far from the start. U+00E9 and U+00EA
    // even share their first UTF-8 byte and differ in the second.
    const std::string same(5000, 'a');
    struct Case {
        std::string a;
        std::string b;
        std::strong_ordering order;
    };
    const Case cases[] = {
        {same, same, std::strong_ordering::equal},
        {same + "\u00E9", same + "\u00EA", std::strong_ordering::less},
        {same + "\U0001F601", same + "\U0001F600", std::strong_ordering::greater},
        {same + "\U0001F600", same + "\uFFFD", std::strong_ordering::less},  // by its lead surrogate
        {same + "\x80\x80x", same + "\x80\x80y", std::strong_ordering::less},
        {same + "\xFF", same + "\xFE", std::strong_ordering::equal},  // both read as U+FFFD
        {same, same + "a", std::strong_ordering::less},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compare_utf16(c.a, c.b), c.order) << c.a.substr(5000) << " " << c.b.substr(5000);
        // Swapping the operands must give the opposite order: less becomes -1, and 0 <=> -1 is
        // greater.
        EXPECT_EQ(compare_utf16(c.b, c.a), 0 <=> (c.order < 0   ? -1
                                                  : c.order > 0 ? 1
                                                                : 0))
            << c.a.substr(5000) << " " << c.b.substr(5000);
    }
}

TEST(UnicodeText, finds_a_part_and_makes_line_breaks_in_one_pass) {
    EXPECT_EQ(find_text("abcabd", "abd"), 3u);
    EXPECT_EQ(find_text("abc", ""), 0u);
    EXPECT_EQ(find_text("ab", "abc"), std::string_view::npos);
    // Trying the part afresh at each position would take about 50,000 times 50,000 steps; a linear
    // search ends at once.
    EXPECT_EQ(find_text(std::string(100000, 'a'), std::string(50000, 'a') + "b"), std::string_view::npos);
    // The input holds backslashes, not line breaks. A backslash before another does not protect
    // the n after it, and one at the end stays.
    EXPECT_EQ(with_line_breaks("a\\nb\\\\nc\\"), "a\nb\\\nc\\");
    EXPECT_EQ(with_line_breaks("\\n\\n"), "\n\n");
}

TEST(UnicodeText, trims_unicode_white_space) {
    EXPECT_EQ(trim_white_space("\u3000 x \u00A0"), "x");
    EXPECT_EQ(trim_white_space("   "), "");
}

TEST(CaseMapping, maps_one_character_to_several_and_sigma_at_a_word_end) {
    EXPECT_EQ(text_to_upper("straße"), "STRASSE");
    EXPECT_EQ(text_to_upper("ß"), "SS");
    EXPECT_EQ(text_to_lower("ΟΔΟΣ"), "οδος");
    // The small sigma takes its final form at the end of both words, not just at the end of the
    // text.
    EXPECT_EQ(text_to_lower("ΟΔΟΣ ΟΔΟΣ"), "οδος οδος");
    EXPECT_EQ(text_to_lower("ABC"), "abc");
}

}  // namespace
}  // namespace tolvex::wal::maki
