/*
 * Runs a table of texts through trim_white_space and compares each result byte for byte with the
 * wanted one, then checks apart from it that trim_leading_white_space works on the front alone.
 * The texts are UTF-8 spelled as byte escapes, so a trim that cut into the middle of a character
 * would show.
 */
#include "framework/core/unicode_space.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace framework::core {
namespace {

struct TrimCase {
    std::string_view name;
    std::string_view text;
    std::string_view trimmed;
};

const TrimCase TRIM_CASES[] = {
    {"ascii_and_unicode_spaces_go_at_both_ends", "\xE3\x80\x80 \tx y\xC2\xA0\n\xE2\x80\xAF", "x y"},
    {"only_white_space_trims_to_nothing", " \xE2\x80\x82\xC2\x85", ""},
    {"text_without_white_space_stays", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    // A lone continuation byte that follows a space is no space, nor is the cut NBSP's lead byte.
    {"malformed_bytes_at_the_ends_stay", "\xA0 x \xC2", "\xA0 x \xC2"},
    {"a_stray_byte_before_a_trailing_space_stays", "x\x80 ", "x\x80"},
    {"a_zero_width_space_is_not_white_space", "\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},
};

class UnicodeTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(UnicodeTrim, trims_white_space_and_never_malformed_bytes) {
    EXPECT_EQ(trim_white_space(GetParam().text), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(Core, UnicodeTrim, ::testing::ValuesIn(TRIM_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnicodeTrim, leading_trim_keeps_the_end) {
    // The no-break space (C2 A0) and the plain space after it both go; the one behind the x stays.
    EXPECT_EQ(trim_leading_white_space("\xC2\xA0 x "), "x ");
}

}  // namespace
}  // namespace framework::core
