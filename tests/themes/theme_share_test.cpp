// The share text and its reader: the written line, a round trip, the token rules (colours, percentages,
// intensity words, corner precedence, glow), hostile clipboards (NaN and huge percentages, invalid UTF-8,
// 10 MiB), and the palette eight random bytes make.

#include "themes/theme_share.h"

#include "themes/presets.h"
#include "themes/surprise_palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tolvex::themes {
namespace {

// The surface has no hash sign and the backdrop is set on purpose: the writer must add the first
// and leave out the second.
Palette sample_palette() {
    Palette p;
    p.accent = "#3366cc";
    p.gradient = {"#112233", "#445566", "#778899"};
    p.surface = "F0F0F0";
    p.tint = 0.45f;
    p.corners = Corners::Round;
    p.glow = false;
    p.backdrop = Backdrop{"aaaaaaaaaaaa.png", 0.5f};
    return p;
}

TEST(ThemeShareText, IsOneLineOfUpperCaseColoursTintCornersAndGlow) {
    EXPECT_EQ(theme_share_text(sample_palette()),
              "Tolvex theme: #3366CC, #112233, #445566, #778899, #F0F0F0, 45%, round, flat");
    Palette odd = sample_palette();
    odd.accent = "not a colour";
    odd.surface = "#11223380";
    odd.tint = 0.125f;
    odd.corners = Corners::Sharp;
    odd.glow = true;
    // An accent that does not parse is written as the fallback colour, an eight-digit surface
    // keeps its alpha, and 0.125 is 12.5 percent, which rounds up to 13.
    EXPECT_EQ(theme_share_text(odd), "Tolvex theme: #7C3AED, #112233, #445566, #778899, #11223380, 13%, sharp, glow");
}

TEST(ThemeShareText, ReadsBackWithoutItsBackgroundImage) {
    for (const ThemePreset& preset : THEME_PRESETS) {
        const Palette palette = preset_palette(preset);
        const auto read = read_shared_palette(theme_share_text(palette));
        ASSERT_TRUE(read.has_value()) << preset.id;
        // The writer uses capitals while presets may be in lower case, so studio's "#27272a"
        // travels as "#27272A" and matches only because the reader turns it back.
        EXPECT_EQ(read->accent, palette.accent) << preset.id;
        EXPECT_EQ(read->gradient, palette.gradient) << preset.id;
        EXPECT_EQ(read->surface, palette.surface) << preset.id;
        // The text carries whole percentages, so both tints are rounded to a percentage before
        // they are compared.
        EXPECT_EQ(std::lround(read->tint * 100), std::lround(palette.tint * 100)) << preset.id;
        EXPECT_EQ(read->corners, palette.corners) << preset.id;
        EXPECT_EQ(read->glow, palette.glow) << preset.id;
    }
    EXPECT_FALSE(read_shared_palette(theme_share_text(sample_palette()))->backdrop.has_value());
}

TEST(ThemeShareText, TheTokensDecideEachField) {
    // These are exactly five colours, split by spaces, a comma and a semicolon. The word "decade"
    // is one of them, since all six of its letters are hex digits.
    const std::string colours = "#aabbcc decade 112233, #445566;778899 ";
    struct Case {
        std::string text;
        float tint;
        Corners corners;
        bool glow;
    };
    // A percentage beats an intensity word, and limits apply after reading, so 1e999 overflows to
    // infinity and ends at 1. NaN is passed over, which lets a later token decide. "50 %" splits
    // into two tokens that mean nothing alone, leaving the tint at 0.3. A sixth colour is ignored.
    const Case cases[] = {
        {colours + "150%", 1.0f, Corners::Soft, false},
        {colours + "-20%", 0.0f, Corners::Soft, false},
        {colours + "12.5%", 0.125f, Corners::Soft, false},
        {colours + "50 %", 0.3f, Corners::Soft, false},
        {colours + "rich subtle", 0.3f, Corners::Soft, false},
        {colours + "rich 30%", 0.3f, Corners::Soft, false},
        {colours + "RICH", 0.7f, Corners::Soft, false},
        {colours + "nan% tinted", 0.5f, Corners::Soft, false},
        {colours + "nan% 40%", 0.4f, Corners::Soft, false},
        {colours + "1e999%", 1.0f, Corners::Soft, false},
        {colours + "-inf%", 0.0f, Corners::Soft, false},
        {colours + "round Sharp GLOW", 0.3f, Corners::Sharp, true},
        {colours + "round soft", 0.3f, Corners::Soft, false},
        {colours + "round flat", 0.3f, Corners::Round, false},
        {colours + "#ffffff", 0.3f, Corners::Soft, false},
    };
    for (const Case& c : cases) {
        const auto read = read_shared_palette(c.text);
        ASSERT_TRUE(read.has_value()) << c.text;
        EXPECT_EQ(read->accent, "#aabbcc") << c.text;
        EXPECT_EQ(read->gradient, (std::array<std::string, 3>{"#decade", "#112233", "#445566"})) << c.text;
        EXPECT_EQ(read->surface, "#778899") << c.text;
        EXPECT_EQ(read->tint, c.tint) << c.text;
        EXPECT_EQ(read->corners, c.corners) << c.text;
        EXPECT_EQ(read->glow, c.glow) << c.text;
    }
}

// The reader counts only colours of six digits with at most one hash sign. The line with
// "#11223380" therefore holds four, and in the last text the broken UTF-8 bytes are skipped
// without hiding the four colours around them.
TEST(ThemeShareText, TextsWithFewerThanFiveColoursHoldNoTheme) {
    const std::string texts[] = {
        "",
        "#aabbcc #112233 #445566 #778899",
        "#aabbcc #112233 #445566 #778899 ##ffffff",
        "Tolvex theme: #3366CC, #112233, #445566, #778899, #11223380, 45%, round, flat",
        std::string("#aabbcc #112233 \xff\xfe #445566 \xc3 #778899"),
    };
    for (const std::string& text : texts)
        EXPECT_FALSE(read_shared_palette(text).has_value()) << text;
}

TEST(ThemeShareText, AHugeClipboardIsReadOnlyUpTo64KiB) {
    std::string huge(10u * 1024 * 1024, 'x');
    // The replacement is exactly 40 bytes, five times eight, so the size stays the same. Its
    // closing space keeps the run of x from joining the fifth colour and spoiling it.
    huge.replace(0, 40, "#aabbcc #112233 #445566 #778899 #ffffff ");
    EXPECT_TRUE(read_shared_palette(huge).has_value());
    // Colours past the first 64 KiB are never seen.
    std::string late(MAX_SHARE_TEXT_BYTES, ' ');
    // The spaces fill the limit exactly, so the first colour starts one byte past the last one
    // read.
    late += "#aabbcc #112233 #445566 #778899 #ffffff";
    EXPECT_FALSE(read_shared_palette(late).has_value());
    const std::string words(10u * 1024 * 1024, ' ');
    EXPECT_TRUE(split_theme_tokens(words).empty());
}

TEST(SurprisePalette, ZeroBytesGiveTheDocumentedPalette) {
    const Palette p = surprise_palette({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(p.accent, "#CF3030");
    // The outer stops mirror each other around the accent, with green and blue swapped.
    EXPECT_EQ(p.gradient, (std::array<std::string, 3>{"#CF3086", "#CF3030", "#CF8630"}));
    EXPECT_EQ(p.surface, "#CF3030");
    EXPECT_FLOAT_EQ(p.tint, 0.15f);
    EXPECT_EQ(p.corners, Corners::Sharp);
    EXPECT_TRUE(p.glow);
    EXPECT_FALSE(p.backdrop.has_value());
}

TEST(SurprisePalette, EachByteDecidesItsField) {
    // Both ends of the first byte give the same accent, as hue is a circle.
    EXPECT_EQ(surprise_palette({255, 0, 0, 0, 0, 0, 0, 0}).accent, surprise_palette({0, 0, 0, 0, 0, 0, 0, 0}).accent);
    EXPECT_NE(surprise_palette({0, 128, 0, 0, 0, 0, 0, 0}).gradient,
              surprise_palette({0, 127, 0, 0, 0, 0, 0, 0}).gradient);
    // The cut lies between 203 and 204, so about four in five byte values keep the accent as
    // surface.
    EXPECT_EQ(surprise_palette({0, 0, 0, 0, 203, 0, 0, 0}).surface, "#CF3030");
    EXPECT_NE(surprise_palette({0, 0, 0, 0, 204, 0, 0, 0}).surface, "#CF3030");
    // Three wraps round to the first of the three corner styles.
    EXPECT_EQ(surprise_palette({0, 0, 0, 0, 0, 0, 3, 0}).corners, Corners::Sharp);
    EXPECT_EQ(surprise_palette({0, 0, 0, 0, 0, 0, 2, 0}).corners, Corners::Round);
    EXPECT_FALSE(surprise_palette({0, 0, 0, 0, 0, 0, 0, 1}).glow);
    // The tint runs from 0.15 at byte 0 to 0.6 at 255, so it stays clear of both extremes.
    EXPECT_FLOAT_EQ(surprise_palette({0, 0, 0, 0, 0, 255, 0, 0}).tint, 0.6f);
}

}  // namespace
}  // namespace tolvex::themes
