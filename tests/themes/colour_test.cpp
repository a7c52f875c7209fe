// Colour conversions and colour texts: reading every accepted form, refusing the rest, writing the
// editor's upper-case text, and staying finite for inputs that are not numbers.

#include "themes/colour.h"

#include "themes/hex_colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tolvex::themes {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

bool is_finite(Hsla c) {
    return std::isfinite(c.h) && std::isfinite(c.s) && std::isfinite(c.l) && std::isfinite(c.a);
}

TEST(HexColour, reads_the_violet_fallback_as_its_documented_components) {
    const auto violet = parse_hex_colour("#7c3aed");
    ASSERT_TRUE(violet.has_value());
    // Compared exactly, so the reader has to arrive at the very floats of the constant. By hand:
    // the bytes are 124, 58, 237, so lightness is (237 + 58) / 510 = 0.5784, saturation 179 / (510
    // - 295) = 0.8326 and hue (4 + 66 / 179) / 6 = 0.7281.
    EXPECT_EQ(*violet, FALLBACK_COLOUR);
    EXPECT_NEAR(violet->h, 0.728119195f, 1e-7f);
    EXPECT_NEAR(violet->s, 0.832558155f, 1e-7f);
    EXPECT_NEAR(violet->l, 0.578431368f, 1e-7f);
    EXPECT_EQ(violet->a, 1.0f);
}

// `name` becomes the last part of the test's name, so it may hold only letters, digits and
// underscores and must be unique within its table.
struct SpellingCase {
    const char* name;
    const char* text;
};

// Every spelling of #0ea5e9 that the reader accepts.
constexpr SpellingCase SAME_COLOUR_SPELLINGS[] = {
    {"two_leading_hashes", "##0ea5e9"},
    {"no_hash", "0ea5e9"},
    {"upper_case_digits", "#0EA5E9"},
    {"white_space_around", " \t#0ea5e9\n "},
    {"no_break_space_around", "\xC2\xA0#0ea5e9\xE2\x80\xA8"},
    {"opaque_alpha_byte", "#0ea5e9ff"},
};

// Empty on purpose: it only sets the parameter type and gives this table a suite of its own, apart
// from the unreadable texts that share the same case type.
class HexSpelling : public testing::TestWithParam<SpellingCase> {};

TEST_P(HexSpelling, reads_as_the_plain_form) {
    const auto plain = parse_hex_colour("#0ea5e9");
    ASSERT_TRUE(plain.has_value());
    const auto read = parse_hex_colour(GetParam().text);
    ASSERT_TRUE(read.has_value());
    // Exact equality covers alpha as well: a final ff reads as 255 / 255 = 1, the same as no alpha
    // digits at all.
    EXPECT_EQ(*read, *plain);
}

INSTANTIATE_TEST_SUITE_P(HexColour, HexSpelling, testing::ValuesIn(SAME_COLOUR_SPELLINGS),
                         [](const auto& info) { return std::string(info.param.name); });

// Three, four, six and eight digits are the readable lengths, so the cases sit just beside them.
// The others put a wrong character, a hash or a space between digits, where trimming the ends
// cannot help.
constexpr SpellingCase UNREADABLE_TEXTS[] = {
    {"empty", ""},
    {"only_hashes", "##"},
    {"one_digit", "#a"},
    {"two_digits", "#ab"},
    {"five_digits", "#abcde"},
    {"seven_digits", "#0ea5e90"},
    {"nine_digits", "#0ea5e9ff0"},
    {"colour_name", "red"},
    {"non_hex_character", "#0ea5eg"},
    {"hash_inside", "#0ea#5e9"},
    {"functional_notation", "rgb(1, 2, 3)"},
    {"space_inside", "#0ea 5e9"},
};

class HexUnreadable : public testing::TestWithParam<SpellingCase> {};

TEST_P(HexUnreadable, gives_nothing_and_the_violet_fallback) {
    EXPECT_FALSE(parse_hex_colour(GetParam().text).has_value());
    // The second reader hides the failure behind a usable colour, so both are checked on the same
    // text: one must report it, the other must replace it.
    EXPECT_EQ(parse_hex_colour_or_fallback(GetParam().text), FALLBACK_COLOUR);
}

INSTANTIATE_TEST_SUITE_P(HexColour, HexUnreadable, testing::ValuesIn(UNREADABLE_TEXTS),
                         [](const auto& info) { return std::string(info.param.name); });

struct RoundTripCase {
    const char* name;
    const char* text;
    const char* written;
};

// Short forms repeat each digit, alpha included: #abc8 becomes AA BB CC 88. Alpha is written only
// when it is not FF, which is why transparent black keeps all eight digits while white has six.
constexpr RoundTripCase WRITTEN_TEXTS[] = {
    {"six_digits_come_back_upper_case", "#7c3aed", "#7C3AED"},
    {"three_digits_double_each_digit", "#abc", "#AABBCC"},
    {"four_digits_carry_alpha", "#abc8", "#AABBCC88"},
    {"eight_digits_keep_alpha_last", "#16131f0d", "#16131F0D"},
    {"transparent_black", "#00000000", "#00000000"},
    {"white", "#ffffff", "#FFFFFF"},
    {"black", "#000000", "#000000"},
    {"grey", "#808080", "#808080"},
    {"red_and_blue_tie", "#ff00ff", "#FF00FF"},
};

class HexWrite : public testing::TestWithParam<RoundTripCase> {};

TEST_P(HexWrite, writes_the_editor_form) {
    const auto read = parse_hex_colour(GetParam().text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(hex_colour_text(*read), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(HexColour, HexWrite, testing::ValuesIn(WRITTEN_TEXTS),
                         [](const auto& info) { return std::string(info.param.name); });

// Conversion goes through HSL floats and back, so rounding could shift a channel by one. Each of
// the 256 values is tried in red, green and blue alone, as a grey, and as alpha.
TEST(HexColour, every_byte_value_survives_reading_and_writing) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    for (int value = 0; value < 256; ++value) {
        // Braces make a string of these two characters; parentheses would mean a count and a fill
        // character. The value 200 splits into 12 and 8, giving "C8".
        std::string const pair{DIGITS[value >> 4], DIGITS[value & 15]};
        // For 255 the alpha pair is left out, because the writer drops an opaque alpha: #123456FF
        // would come back as #123456 and fail the comparison.
        for (const std::string& text : {"#" + pair + "0000", "#00" + pair + "00", "#0000" + pair,
                                        "#" + pair + pair + pair, "#123456" + (value == 255 ? std::string() : pair)}) {
            const auto read = parse_hex_colour(text);
            ASSERT_TRUE(read.has_value()) << text;
            EXPECT_EQ(hex_colour_text(*read), text);
        }
    }
}

// Alpha 0.5 is 127.5 of 255 and rounds up to 128, hex 80. Alpha 1.5 clamps to 1 and so is not
// written, while -0.5 clamps to 0 and gives 00.
TEST(HexColour, rounds_alpha_halves_away_from_zero_and_clamps_it) {
    EXPECT_EQ(hex_colour_text({0.728119195f, 0.832558155f, 0.578431368f, 1.0f}), "#7C3AED");
    EXPECT_EQ(hex_colour_text({0.728119195f, 0.832558155f, 0.578431368f, 0.5f}), "#7C3AED80");
    EXPECT_EQ(hex_colour_text({0.0f, 0.0f, 1.0f, 1.5f}), "#FFFFFF");
    EXPECT_EQ(hex_colour_text({0.0f, 0.0f, 1.0f, -0.5f}), "#FFFFFF00");
}

struct RgbaCase {
    const char* name;
    Rgba rgba;
    Hsla hsla;
};

// Hue is a fraction of a turn, in sixths from red: blue is 4/6. In the tie of red and blue, the
// red rule gives (0 - 1) / 1 = -1 sixth, which has to wrap round to 5/6.
constexpr RgbaCase RGBA_TO_HSLA[] = {
    {"white_has_no_saturation", {1, 1, 1, 1}, {0, 0, 1, 1}},
    {"translucent_black_keeps_alpha", {0, 0, 0, 0.5f}, {0, 0, 0, 0.5f}},
    {"red_wins_a_tie_with_blue", {1, 0, 1, 1}, {5.0f / 6.0f, 1, 0.5f, 1}},
    {"green_wins_a_tie_with_blue", {0, 1, 1, 1}, {0.5f, 1, 0.5f, 1}},
    {"pure_blue", {0, 0, 1, 1}, {4.0f / 6.0f, 1, 0.5f, 1}},
};

class RgbaToHsla : public testing::TestWithParam<RgbaCase> {};

TEST_P(RgbaToHsla, converts_as_the_usual_rule) {
    const Hsla got = to_hsla(GetParam().rgba);
    const Hsla want = GetParam().hsla;
    EXPECT_NEAR(got.h, want.h, 1e-6f);
    EXPECT_NEAR(got.s, want.s, 1e-6f);
    EXPECT_NEAR(got.l, want.l, 1e-6f);
    // Alpha takes no part in the conversion, so it must come through exactly; the computed parts
    // get a tolerance.
    EXPECT_EQ(got.a, want.a);
}

INSTANTIATE_TEST_SUITE_P(Colour, RgbaToHsla, testing::ValuesIn(RGBA_TO_HSLA),
                         [](const auto& info) { return std::string(info.param.name); });

// Whole turns drop out, so hues 1 and -1 are red again. For -2/3 the fractional part counts
// upwards from -1, which gives 1/3.
TEST(Colour, hsl_to_rgb_takes_the_fractional_part_of_any_hue) {
    const Rgba red = to_rgba({0.0f, 1.0f, 0.5f, 1.0f});
    EXPECT_EQ(red, (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(to_rgba({1.0f, 1.0f, 0.5f, 1.0f}), red);
    EXPECT_EQ(to_rgba({-1.0f, 1.0f, 0.5f, 1.0f}), red);
    // A third of a turn is green, forwards or backwards from the other side of the circle.
    const Rgba green = to_rgba({1.0f / 3.0f, 1.0f, 0.5f, 1.0f});
    const Rgba wrapped = to_rgba({-2.0f / 3.0f, 1.0f, 0.5f, 1.0f});
    EXPECT_NEAR(green.g, 1.0f, 1e-6f);
    EXPECT_NEAR(wrapped.g, green.g, 1e-6f);
    EXPECT_NEAR(wrapped.r, green.r, 1e-6f);
}

TEST(Colour, sanitize_leaves_a_colour_in_range_alone) {
    const Hsla colour{0.3f, 0.4f, 0.5f, 0.6f};
    EXPECT_EQ(sanitize_colour(colour), colour);
    // A finite hue beyond one turn is kept, since to_rgba() takes its fractional part anyway.
    // Clamping it to 1 would turn the colour red.
    EXPECT_EQ(sanitize_colour({7.25f, 0.4f, 0.5f, 0.6f}).h, 7.25f);
}

struct NonFiniteHsla {
    const char* name;
    Hsla colour;
};

// The last case is finite but close to the largest float, about 3.4e38, so merely adding two of
// its parts would overflow to infinity.
constexpr NonFiniteHsla NON_FINITE_COLOURS[] = {
    {"nan_hue", {NaN, 0.5f, 0.5f, 1}},          {"nan_saturation", {0.5f, NaN, 0.5f, 1}},
    {"nan_lightness", {0.5f, 0.5f, NaN, 1}},    {"nan_alpha", {0.5f, 0.5f, 0.5f, NaN}},
    {"infinite_hue", {INF, 0.5f, 0.5f, 1}},     {"negative_infinite_hue", {-INF, 0.5f, 0.5f, 1}},
    {"infinite_parts", {0.5f, INF, -INF, INF}}, {"huge_parts", {3e38f, 3e38f, 3e38f, -3e38f}},
};

class NonFiniteColour : public testing::TestWithParam<NonFiniteHsla> {};

TEST_P(NonFiniteColour, converts_to_finite_values_in_range) {
    const Hsla colour = GetParam().colour;
    const Hsla clean = sanitize_colour(colour);
    EXPECT_TRUE(is_finite(clean));
    EXPECT_GE(clean.s, 0.0f);
    EXPECT_LE(clean.l, 1.0f);
    // This call and hex_colour_text() below get the raw colour, not `clean`, so each must cope
    // with such input without the caller sanitizing first.
    const Rgba rgba = to_rgba(colour);
    for (float channel : {rgba.r, rgba.g, rgba.b, rgba.a}) {
        EXPECT_TRUE(std::isfinite(channel));
        EXPECT_GE(channel, 0.0f);
        EXPECT_LE(channel, 1.0f);
    }
    std::string const text = hex_colour_text(colour);
    // Seven characters for an opaque result, nine with alpha. The NaN cases become the opaque
    // violet and give seven; an alpha of -3e38 clamps to 0 and gives nine.
    EXPECT_TRUE(text.size() == 7 || text.size() == 9) << text;
}

INSTANTIATE_TEST_SUITE_P(Colour, NonFiniteColour, testing::ValuesIn(NON_FINITE_COLOURS),
                         [](const auto& info) { return std::string(info.param.name); });

// One NaN replaces the whole colour, even when the other parts are usable. An infinite hue is
// treated differently: it becomes 0, not the fallback's 0.728.
TEST(Colour, a_component_that_is_not_a_number_stands_for_the_fallback_violet) {
    EXPECT_EQ(sanitize_colour({NaN, 0, 0, 1}), FALLBACK_COLOUR);
    EXPECT_EQ(hex_colour_text({0.5f, 0.5f, 0.5f, NaN}), "#7C3AED");
    EXPECT_EQ(to_hsla(Rgba{NaN, 0, 0, 1}), FALLBACK_COLOUR);
    EXPECT_EQ(sanitize_colour({INF, 0.5f, 0.5f, 1}).h, 0.0f);
}

TEST(Colour, rgb_channels_out_of_range_are_clamped_before_conversion) {
    // Without the clamp, a lightness barely above 0 would divide its way to an infinite saturation.
    const Hsla wild = to_hsla(Rgba{3e38f, -3e38f, 1e-30f, INF});
    EXPECT_TRUE(is_finite(wild));
    // The huge values clamp to 1 and 0, while 1e-30 is already in range and stays, so both sides
    // convert the same input and must agree exactly.
    EXPECT_EQ(wild, to_hsla(Rgba{1, 0, 1e-30f, 1}));
}

}  // namespace
}  // namespace tolvex::themes
