#include "wal/maki/value/unicode_text.h"

#include "wal/maki/value/case_mapping.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvex::wal::maki {
namespace {

struct CutCase {
    std::string_view name;
    std::string_view text;
    std::int32_t start;
    std::int32_t length;
    std::string_view expected;
};

const CutCase CUTS[] = {
    {"negative_start_counts_from_0", "abcdef", -2, 3, "abc"},
    {"negative_length_reaches_the_end", "abcdef", 2, -1, "cdef"},
    {"start_at_the_length", "abcdef", 6, 2, ""},
    {"zero_length", "abcdef", 1, 0, ""},
    {"length_near_the_largest_integer", "abcdef", 1, 2147483647, "bcdef"},
    {"through_a_surrogate_pair_at_the_end", "\U0001F600", 0, 1, "\uFFFD"},
    {"through_a_surrogate_pair_at_the_start", "\U0001F600x", 1, 2, "\uFFFDx"},
    {"whole_pair", "a\U0001F600b", 1, 2, "\U0001F600"},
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
    EXPECT_EQ(utf16_index("éa", 2), 1);
}

TEST(UnicodeText, trims_unicode_white_space) {
    EXPECT_EQ(trim_white_space("\u3000 x \u00A0"), "x");
    EXPECT_EQ(trim_white_space("   "), "");
}

TEST(CaseMapping, maps_one_character_to_several_and_sigma_at_a_word_end) {
    EXPECT_EQ(text_to_upper("straße"), "STRASSE");
    EXPECT_EQ(text_to_upper("ß"), "SS");
    EXPECT_EQ(text_to_lower("ΟΔΟΣ"), "οδος");
    EXPECT_EQ(text_to_lower("ΟΔΟΣ ΟΔΟΣ"), "οδος οδος");
    EXPECT_EQ(text_to_lower("ABC"), "abc");
}

}  // namespace
}  // namespace tolvex::wal::maki
