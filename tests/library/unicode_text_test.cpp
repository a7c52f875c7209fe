// The Unicode rules of searches and names: lower case by the full mapping (final sigma included),
// White_Space trimming and splitting, UTF-8 checks and cuts.

#include "library/unicode_text.h"

#include <gtest/gtest.h>

namespace tolvex::library {
namespace {

struct LowerCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // ASCII letters, digits and underscores, as GoogleTest requires.
    std::string_view name;
    std::string_view text;
    std::string_view lowered;
};

// The result can differ in length from the input: İ is one code point of two bytes and lowers to i
// plus U+0307, three bytes. In the last row E2 announces three bytes but only two are there, and
// the pair gives one U+FFFD, not two.
const LowerCase LOWER_CASES[] = {
    {"ascii_letters", "Blue SKY 2020", "blue sky 2020"},
    {"accented_capitals", "ÉTÉ", "été"},
    {"dotted_capital_i_maps_to_two_code_points", "İstanbul", "i\u0307stanbul"},
    {"sigma_at_the_end_of_a_word_is_final", "ΟΔΟΣ", "οδος"},
    {"sigma_inside_a_word_is_not_final", "ΣΟΦΟΣ ΑΣΑ", "σοφος ασα"},
    {"a_lone_sigma_is_not_final", "Σ", "σ"},
    {"sigma_before_an_apostrophe_and_space_is_final", "ΟΔΟΣ' Χ", "οδος' χ"},
    {"capital_sharp_s", "STRAẞE", "straße"},
    {"cyrillic", "ПРИВЕТ", "привет"},
    {"invalid_bytes_become_the_replacement_character", "A\xFF", "a\uFFFD"},
    {"a_cut_sequence_becomes_one_replacement_character", "A\xE2\x82", "a\uFFFD"},
};

class LowerCaseTable : public ::testing::TestWithParam<LowerCase> {};

TEST_P(LowerCaseTable, maps_by_the_full_unicode_rules) {
    EXPECT_EQ(lower_case(GetParam().text), GetParam().lowered);
}

INSTANTIATE_TEST_SUITE_P(Text, LowerCaseTable, ::testing::ValuesIn(LOWER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The space between a and b must survive, and U+200B stops the trimming from both sides.
TEST(WhiteSpace, trimming_removes_every_unicode_space_at_the_ends_only) {
    EXPECT_EQ(trim_white_space("\t\u00A0 a b\u2003\u3000\n"), "a b");
    EXPECT_EQ(trim_white_space(" \u200B "), "\u200B") << "a zero-width space is not White_Space";
    EXPECT_TRUE(is_blank(" \t\u0085\u2028"));
    EXPECT_FALSE(is_blank(" x "));
}

// The space, U+00A0 and tab between the words act as one separator. The size is asserted first
// because indexing a shorter result would be undefined.
TEST(WhiteSpace, splitting_drops_empty_pieces) {
    const auto words = split_white_space("  Blue \u00A0\tSKY  ");
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0], "Blue");
    EXPECT_EQ(words[1], "SKY");
    EXPECT_TRUE(split_white_space(" \u3000 ").empty());
}

}  // namespace
}  // namespace tolvex::library
