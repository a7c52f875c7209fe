// Colour and text files: the viscolor.txt line rules and the 24-colour threshold, the pledit.txt colour
// and font rules, and invalid UTF-8 spoiling only the pieces it lands in.

#include "skins/wsz/skin_colors.h"

#include "framework/core/utf8_repair.h"
#include "skins/wsz/skin_text.h"

#include <gtest/gtest.h>

namespace {

using namespace tolvex::skins;

// Feeds text to the colour and font readers and compares the values they give, written as
// 0xRRGGBB. next_vis_color takes one line at a time from a span it moves forward, and
// read_vis_colors turns a whole text into a list or falls back to the defaults. The playlist
// readers start from default colours and change only what a readable line sets. The last test
// sends damaged bytes through repaired_utf8 first, the order the readers need.
struct VisLineCase {
    const char* name;
    const char* line;
    std::optional<std::uint32_t> colour;
};

// Unreadable pieces are dropped before the first three numbers are taken, so -1,2,3,4 gives 2,3,4.
// A value too large for a channel is limited instead: 300,20,5 becomes FF, 14, 05. 4294967296 no
// longer fits 32 bits and counts as unreadable.
constexpr VisLineCase VIS_LINE_CASES[] = {
    {"a_comment_follows", "255,0,0, // background", 0xFF0000},
    {"values_above_255_are_limited", "300, 20 ,5", 0xFF1405},
    {"two_numbers_give_nothing", "1,2", std::nullopt},
    {"an_unreadable_piece_is_dropped", "1,x,2,3", 0x010203},
    {"a_comment_first_gives_nothing", "// 1,2,3", std::nullopt},
    {"a_leading_plus_reads", "+1,+2,+3", 0x010203},
    {"a_minus_is_unreadable", "-1,2,3,4", 0x020304},
    {"beyond_32_bits_is_unreadable", "4294967296,1,2,3", 0x010203},
};

class VisColorLine : public testing::TestWithParam<VisLineCase> {};

TEST_P(VisColorLine, yields_its_colour_or_nothing) {
    const std::vector<std::string_view> lines{GetParam().line};
    std::span<const std::string_view> rest(lines);
    EXPECT_EQ(next_vis_color(rest), GetParam().colour);
    // The line is used up even when it gave no colour; otherwise a caller looping over the lines
    // would meet it again.
    EXPECT_TRUE(rest.empty());
}

INSTANTIATE_TEST_SUITE_P(Skins, VisColorLine, testing::ValuesIn(VIS_LINE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The comment line yields no colour, so count is the number of colours. Line i gives the value i,
// which shows its place in the list.
std::string colour_lines(int count) {
    std::string text = "// header\n";
    for (int i = 0; i < count; ++i)
        text += "0,0," + std::to_string(i) + "\n";
    return text;
}

TEST(VisColors, fewer_than_24_colours_give_the_defaults_and_more_are_all_kept) {
    const std::vector<std::uint32_t> defaults(DEFAULT_VIS_COLORS.begin(), DEFAULT_VIS_COLORS.end());
    EXPECT_EQ(read_vis_colors(std::nullopt), defaults);
    EXPECT_EQ(read_vis_colors(colour_lines(23)), defaults);
    const auto twenty_four = read_vis_colors(colour_lines(24));
    EXPECT_EQ(twenty_four.size(), 24u);
    const auto thirty = read_vis_colors(colour_lines(30));
    ASSERT_EQ(thirty.size(), 30u);
    // The last of thirty is still there, so 24 is a minimum and not a limit.
    EXPECT_EQ(thirty[29], 29u);
    EXPECT_EQ(DEFAULT_VIS_COLORS[2], 0xEF3110u);
    EXPECT_EQ(DEFAULT_VIS_COLORS[23], 0xC6C6C6u);
}

struct PlaylistCase {
    const char* name;
    const char* text;
    PlaylistColors colours;
    std::optional<std::string> font;
};

class PlaylistText : public testing::TestWithParam<PlaylistCase> {};

TEST_P(PlaylistText, gives_its_colours_and_font) {
    EXPECT_EQ(read_playlist_colors(GetParam().text), GetParam().colours);
    EXPECT_EQ(read_playlist_font(GetParam().text), GetParam().font);
}

// For colours a later line wins, but for the font the first line decides, even when it is empty.
// Any number of leading hashes is not an error: ##1234 reads as 0x1234. Seven digits keep their
// full value, nine exceed 32 bits and leave the default.
INSTANTIATE_TEST_SUITE_P(
    Skins, PlaylistText,
    testing::Values(PlaylistCase{"a_later_line_overrides", "Normal=#00ff00\nNORMAL = ##1234\n",
                                 PlaylistColors{.normal = 0x001234}, std::nullopt},
                    PlaylistCase{"the_hash_is_optional", "selectedbg=0000C6\n", PlaylistColors{}, std::nullopt},
                    PlaylistCase{"a_word_is_skipped", "selectedbg=blue\ncurrent=+ff\n", PlaylistColors{.current = 0xff},
                                 std::nullopt},
                    PlaylistCase{"a_lone_sign_is_skipped", "normalbg=+\nnormalbg=-\n", PlaylistColors{}, std::nullopt},
                    PlaylistCase{"more_than_six_digits_keep_their_value", "NormalBG=#1000000\n",
                                 PlaylistColors{.normal_bg = 0x1000000}, std::nullopt},
                    PlaylistCase{"beyond_32_bits_is_skipped", "normal=#100000000\n", PlaylistColors{}, std::nullopt},
                    PlaylistCase{"the_font_line", "[Text]\nFont=Arial Narrow\n", PlaylistColors{}, "Arial Narrow"},
                    PlaylistCase{"a_first_empty_font_gives_none", "font=\nFont=Arial\n", PlaylistColors{},
                                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkinTextFiles, invalid_utf8_spoils_only_the_pieces_it_lands_in) {
    const std::string vis = framework::core::repaired_utf8(
        "1,\xFF"
        "2,3,4\n5,6,7\n");
    // The lines are views into vis, so that string has to outlive them.
    const std::vector<std::string_view> lines = split_lines(vis);
    std::span<const std::string_view> rest(lines);
    // The replacement character sticks to the 2 and spoils that piece alone, leaving 1, 3 and 4;
    // the next line is untouched.
    EXPECT_EQ(next_vis_color(rest), 0x010304u);
    EXPECT_EQ(next_vis_color(rest), 0x050607u);
    const std::string pledit =
        framework::core::repaired_utf8("Nor\xC0mal=#111111\ncurrent=#22\xFF\nnormalbg=#333333\n");
    // The first line's key no longer matches and the second's value is unreadable, so both colours
    // keep their defaults.
    EXPECT_EQ(read_playlist_colors(pledit), (PlaylistColors{.normal_bg = 0x333333}));
}

}  // namespace
