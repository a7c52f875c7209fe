// Stream titles from ICY metadata blocks: a third party's text, taken as capped plain text.

#include "audio/stream/icy_metadata.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tolvex::audio {
namespace {

struct TitleCase {
    std::string_view name;
    std::string block;
    // No value means that no title was found, while an empty string is a title field that is
    // present but empty.
    std::optional<std::string> expected;
};

const std::string E_ACUTE = "\xc3\xa9";  // é in UTF-8

// The NUL-padded row passes its length because a plain literal would end at the first NUL: 20
// characters of text and 4 NULs make 24. In the row with controls the escape byte goes but its
// printable rest, "[31m", stays, and the line break turns into a space. The lone byte e9 is not
// valid UTF-8, so it is expected back as the two-byte form of the same letter.
const TitleCase TITLE_CASES[] = {
    {"title_and_url", "StreamTitle='Artist - Song';StreamUrl='http://x';", "Artist - Song"},
    {"nul_padding", std::string("StreamTitle='A - B';\0\0\0\0", 24), "A - B"},
    {"apostrophe_inside", "StreamTitle='Don't Stop';StreamUrl='';", "Don't Stop"},
    {"last_field_without_semicolon", "StreamTitle='It's Over'", "It's Over"},
    {"unterminated_value", "StreamTitle='Half", "Half"},
    {"empty_title", "StreamTitle='';", ""},
    {"no_title_field", "StreamUrl='http://x';", std::nullopt},
    {"utf8_kept", "StreamTitle='Caf" + E_ACUTE + "';", "Caf" + E_ACUTE},
    {"latin1_converted", "StreamTitle='Caf\xe9';", "Caf" + E_ACUTE},
    {"controls_dropped_and_breaks_become_spaces", "StreamTitle='A\x01\x1b[31m\nB\x7f';", "A[31m B"},
    {"c1_controls_dropped", "StreamTitle='A\xc2\x85Z';", "AZ"},
    {"surrounding_spaces_trimmed", "StreamTitle='  A  ';", "A"},
    {"markup_stays_text", "StreamTitle='<b>x</b>';", "<b>x</b>"},
};

class IcyTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(IcyTitle, is_plain_text) {
    EXPECT_EQ(icy_stream_title(GetParam().block), GetParam().expected);
}

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Media, IcyTitle, ::testing::ValuesIn(TITLE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IcyTitleCaps, keeps_a_title_at_the_cap_and_cuts_one_byte_more) {
    const std::string at_cap(ICY_MAX_TITLE_BYTES, 'x');
    EXPECT_EQ(icy_stream_title("StreamTitle='" + at_cap + "';"), at_cap);
    // The extra byte is a different letter, so a cut at the wrong end would show.
    EXPECT_EQ(icy_stream_title("StreamTitle='" + at_cap + "y';"), at_cap);
}

TEST(IcyTitleCaps, never_cuts_a_character_in_two) {
    // 255 bytes of ASCII, then a two-byte character that would end one byte past the cap.
    const std::string title = std::string(ICY_MAX_TITLE_BYTES - 1, 'x') + E_ACUTE;
    EXPECT_EQ(icy_stream_title("StreamTitle='" + title + "';"), std::string(ICY_MAX_TITLE_BYTES - 1, 'x'));
}

TEST(IcyTitleCaps, reads_a_block_of_the_protocol_size_and_nothing_longer) {
    std::string block = "StreamTitle='T';";
    // Padding with NULs brings the block to exactly the limit without changing the title in it.
    block.resize(ICY_MAX_BLOCK_BYTES, '\0');
    EXPECT_EQ(icy_stream_title(block), "T");
    block.push_back('\0');
    // One byte over the limit refuses the whole block, even though the title at its start is
    // intact.
    EXPECT_EQ(icy_stream_title(block), std::nullopt);
}

}  // namespace
}  // namespace tolvex::audio
