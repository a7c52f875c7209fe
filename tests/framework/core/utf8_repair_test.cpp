/*
 * Holds repaired_utf8 and is_valid_utf8 to one table, so that both must agree on which bytes are
 * malformed. Each row goes through both repair modes: one puts U+FFFD for each malformed sequence
 * and keeps the valid text around it, the other reads the whole input as Latin-1 once anything in
 * it is malformed. A last test moves one bad byte through a long run of ASCII.
 */
#include "framework/core/utf8_repair.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace framework::core {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view R = "\xEF\xBF\xBD";  // U+FFFD

struct RepairCase {
    std::string_view name;
    std::string_view bytes;
    // A sequence that is well formed until it is cut counts once: E2 82 before a z gives one
    // U+FFFD. E0 80 AF gives three, because 80 may not follow E0 and so no two of its bytes belong
    // together.
    std::string replaced;  // MalformedUtf8::ReplaceEachSequence
    // One malformed byte changes how the valid characters are read too: in C3 28 C3 A9 the closing
    // é also becomes two characters, C3 83 C2 A9.
    std::string latin1;    // MalformedUtf8::ReadAllAsLatin1
};

const RepairCase REPAIR_CASES[] = {
    {"valid_text_stays", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5",
     "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5"},
    {"nul_bytes_stay", "n\0l"sv, std::string("n\0l", 3), std::string("n\0l", 3)},
    {"a_replacement_character_already_there_stays", "\xEF\xBF\xBD ok", "\xEF\xBF\xBD ok", "\xEF\xBF\xBD ok"},
    {"a_stray_continuation_byte_is_one", "a\x80z", "a" + std::string(R) + "z", "a\xC2\x80z"},
    {"a_byte_that_never_leads_is_one", "a\xFF", "a" + std::string(R), "a\xC3\xBF"},
    {"a_cut_three_byte_sequence_is_one", "a\xE2\x82z", "a" + std::string(R) + "z", "a\xC3\xA2\xC2\x82z"},
    {"a_sequence_cut_by_the_end_is_one", "b\xF0\x9F\x8E", "b" + std::string(R), "b\xC3\xB0\xC2\x9F\xC2\x8E"},
    {"an_overlong_slash_is_one_per_byte", "\xC0\xAF", std::string(R) + std::string(R), "\xC3\x80\xC2\xAF"},
    {"an_overlong_three_byte_form_is_one_per_byte", "\xE0\x80\xAF", std::string(R) + std::string(R) + std::string(R),
     "\xC3\xA0\xC2\x80\xC2\xAF"},
    {"a_surrogate_is_one_per_byte", "\xED\xA0\x80", std::string(R) + std::string(R) + std::string(R),
     "\xC3\xAD\xC2\xA0\xC2\x80"},
    {"a_value_above_u10ffff_is_one_per_byte", "\xF4\x90\x80\x80",
     std::string(R) + std::string(R) + std::string(R) + std::string(R), "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},
    {"valid_text_after_a_malformed_run_stays", "\xC3(\xC3\xA9", std::string(R) + "(\xC3\xA9",
     "\xC3\x83(\xC3\x83\xC2\xA9"},
};

class Utf8Repair : public ::testing::TestWithParam<RepairCase> {};

TEST_P(Utf8Repair, replaces_each_malformed_sequence_once_or_reads_latin1) {
    const RepairCase& c = GetParam();
    EXPECT_EQ(repaired_utf8(c.bytes), c.replaced);
    EXPECT_EQ(repaired_utf8(c.bytes, MalformedUtf8::ReadAllAsLatin1), c.latin1);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.replaced == c.bytes);
    EXPECT_TRUE(is_valid_utf8(c.replaced));
    EXPECT_TRUE(is_valid_utf8(c.latin1));
}

INSTANTIATE_TEST_SUITE_P(Core, Utf8Repair, ::testing::ValuesIn(REPAIR_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// ASCII is passed eight bytes at a time: a bad byte at any place of a word, or in the tail after the
// last whole word, is still found.
TEST(Utf8Repair, finds_a_malformed_byte_at_every_place_of_a_long_ascii_run) {
    // Twenty bytes are two whole words and a tail of four, so places 0 to 15 fall in words and 16
    // to 19 in the tail.
    for (std::size_t at = 0; at < 20; ++at) {
        std::string bytes(20, 'a');
        bytes[at] = '\xFE';
        std::string expected(20, 'a');
        // One byte gives way to the three of U+FFFD, so the expected text is 22 bytes long.
        expected.replace(at, 1, R);
        EXPECT_FALSE(is_valid_utf8(bytes)) << "at " << at;
        EXPECT_EQ(repaired_utf8(bytes), expected) << "at " << at;
    }
    EXPECT_TRUE(is_valid_utf8(std::string(20, 'a') + "\xC3\xA9"));
}

}  // namespace
}  // namespace framework::core
