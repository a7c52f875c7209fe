/*
 * Checks the reading of single hex digits, then the decoding of percent escapes built from them.
 * The decoding cases sit in one table, and each row runs as a test of its own under its own name.
 * A row picks how a malformed escape and a plus sign are treated, and gives the text expected back
 * or a refusal.
 */
#include "framework/core/percent_decode.h"

#include "framework/core/hex_digit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace framework::core {
namespace {

TEST(HexDigit, reads_the_sixteen_digits_in_both_cases_and_nothing_else) {
    for (char c = '0'; c <= '9'; ++c)
        EXPECT_EQ(hex_digit_value(c), std::optional<std::uint8_t>(c - '0')) << c;
    for (int i = 0; i < 6; ++i) {
        // Letters carry on from the digits: i = 5 gives 'f' and 'F', both worth 15.
        EXPECT_EQ(hex_digit_value(char('a' + i)), std::optional<std::uint8_t>(10 + i));
        EXPECT_EQ(hex_digit_value(char('A' + i)), std::optional<std::uint8_t>(10 + i));
    }
    // The neighbours of each range, a space, a NUL and a byte above ASCII.
    for (const char c : {'/', ':', '@', 'G', '`', 'g', ' ', '\0', '\xC3'})
        EXPECT_EQ(hex_digit_value(c), std::nullopt) << int(c);
}

struct DecodeCase {
    std::string_view name;
    std::string_view text;
    BadEscape bad_escape;
    PlusSign plus;
    // Empty when the whole text must be refused, which differs from decoding to an empty string.
    std::optional<std::string> decoded;
};

// Decoding is a single pass: in "%2541" the "%25" becomes a percent and "41" follows as plain
// text. A kept bad escape uses up only its percent, so "%%41" gives "%A". The expected "a\0b"
// needs its length of 3, or the string would end at the NUL.
const DecodeCase DECODE_CASES[] = {
    {"plain_text_stays", "abc", BadEscape::Refused, PlusSign::Kept, "abc"},
    {"escapes_of_both_cases_decode", "a%2Fb%2fc%C3%A9", BadEscape::Refused, PlusSign::Kept, "a/b/c\xC3\xA9"},
    {"an_escape_at_the_very_end_decodes", "x%41", BadEscape::Refused, PlusSign::Kept, "xA"},
    {"an_escaped_percent_is_not_read_again", "%2541", BadEscape::Refused, PlusSign::Kept, "%41"},
    {"percent_zero_zero_is_a_nul_byte", "a%00b", BadEscape::Refused, PlusSign::Kept, std::string("a\0b", 3)},
    {"percent_zero_zero_is_a_nul_byte_when_kept", "%00", BadEscape::Kept, PlusSign::Kept, std::string(1, '\0')},
    {"a_bad_escape_refuses_the_text", "a%zzb", BadEscape::Refused, PlusSign::Kept, std::nullopt},
    {"one_bad_digit_refuses_the_text", "%4g", BadEscape::Refused, PlusSign::Kept, std::nullopt},
    {"a_percent_at_the_end_refuses_the_text", "50%", BadEscape::Refused, PlusSign::Kept, std::nullopt},
    {"a_cut_escape_at_the_end_refuses_the_text", "a%4", BadEscape::Refused, PlusSign::Kept, std::nullopt},
    {"a_bad_escape_stays_when_kept", "50% of %zz", BadEscape::Kept, PlusSign::Kept, "50% of %zz"},
    {"a_cut_escape_stays_when_kept", "a%4", BadEscape::Kept, PlusSign::Kept, "a%4"},
    {"a_kept_bad_escape_does_not_hide_the_next", "%%41", BadEscape::Kept, PlusSign::Kept, "%A"},
    {"a_plus_stays_a_plus", "a+b", BadEscape::Refused, PlusSign::Kept, "a+b"},
    {"a_plus_is_a_space_in_a_form", "a+b", BadEscape::Refused, PlusSign::Space, "a b"},
    {"an_escaped_plus_stays_a_plus_in_a_form", "a%2Bb", BadEscape::Refused, PlusSign::Space, "a+b"},
    {"the_empty_text_is_empty", "", BadEscape::Refused, PlusSign::Space, ""},
};

class PercentDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(PercentDecode, decodes_by_the_callers_rules) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(percent_decode(c.text, c.bad_escape, c.plus), c.decoded);
}

// GoogleTest needs these names unique, made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Core, PercentDecode, testing::ValuesIn(DECODE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace framework::core
