// Skin parameter texts as skins write them: integers, flags, slider ranges, orientations, colours with
// their ids, gradient stops and the time and number texts skins show.

#include "wal/engine/skin_objects/object_params.h"
#include "wal/maki/value/param_text.h"
#include "wal/raster/gradient_stops.h"
#include "wal/raster/skin_colors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace tolvex::wal::raster {
namespace {

TEST(SkinTexts, IntegersAndFlagsReadAsSkinsWriteThem) {
    struct IntCase {
        std::string_view text;
        std::optional<std::int32_t> expected;
    };
    // Blanks around a number are dropped and fractions are cut toward zero, so "-3.9" gives -3.
    // Values past 32 bits stop at the nearest end, and a trailing unit as in "12px" makes the
    // whole text unreadable. The lowest value is written as a difference because the literal
    // 2147483648 does not fit an int.
    const IntCase ints[] = {
        {"  42 ", 42},
        {"+7", 7},
        {"12.7", 12},
        {"-3.9", -3},
        {"1e10", 2147483647},
        {"2147483648", 2147483647},
        {"-1e300", -2147483647 - 1},
        {"NaN", 0},
        {"inf", 2147483647},
        {"-Infinity", -2147483647 - 1},
        {"12px", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"word", std::nullopt},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(maki::parse_int_text(c.text), c.expected) << c.text;

    struct BoolCase {
        std::string_view text;
        bool default_value;
        bool expected;
    };
    // The readable rows pass the opposite default, so a parser that merely returned it would fail.
    // Numbers are true unless zero; "+" has no digits and takes the default like an unknown word.
    const BoolCase flags[] = {
        {" YES ", false, true}, {"5", false, true},    {"-1", false, true},     {"00", true, false},
        {"off", true, false},   {"maybe", true, true}, {"maybe", false, false}, {"+", true, true},
    };
    for (const BoolCase& c : flags)
        EXPECT_EQ(maki::parse_bool_text(c.text, c.default_value), c.expected) << c.text;

    // "filled" is given twice to show that the later value wins.
    const engine::ParamList params{{"filled", "1"}, {"filled", "0"}, {"orientation", "Vertical"}, {"empty", ""}};
    EXPECT_FALSE(engine::attr_bool(params, "filled"));
    EXPECT_EQ(engine::attr_text(params, "empty"), "");
    EXPECT_EQ(engine::attr_text(params, "absent"), "");
    // Orientation ignores capitals but not blanks: "Vertical" counts, " vertical" does not.
    EXPECT_TRUE(engine::attr_vertical(params));
    EXPECT_FALSE(engine::attr_vertical({{"orientation", " vertical"}}));
    EXPECT_FALSE(engine::attr_vertical({{"orientation", ""}}));
    EXPECT_FALSE(engine::attr_vertical({}));
}

TEST(SkinTexts, SliderRangesFollowTheirAction) {
    struct Case {
        engine::ParamList params;
        std::pair<std::int32_t, std::int32_t> expected;
    };
    // The action gives the default range, and a readable low or high replaces its own end, so low
    // 10 alone gives 10 to 255. A low above the high stays reversed.
    const Case cases[] = {
        {{{"action", "VOLUME"}}, {0, 255}},
        {{{"action", "seek"}}, {0, 65535}},
        {{{"action", "Eq_Band"}}, {-127, 127}},
        {{{"action", "volume "}, {"low", "3"}}, {3, 255}},
        {{{"low", "10"}}, {10, 255}},
        {{{"low", "100"}, {"high", "0"}}, {100, 0}},
        {{{"low", "x"}, {"high", "y"}}, {0, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::slider_value_range(c.params), c.expected);
}

TEST(SkinTexts, TimesAndNumbersAreWrittenAsSkinsShowThem) {
    EXPECT_EQ(maki::format_time_ms(65000), "1:05");
    // 3725 seconds are 62 minutes and 5 seconds: this form has no hours field. Parts of a second
    // are dropped, so 59999 ms below shows 59.
    EXPECT_EQ(maki::format_time_ms(3725000), "62:05");
    EXPECT_EQ(maki::format_time_ms(-5), "0:00");
    EXPECT_EQ(maki::format_time_hms(3725000), "1:02:05");
    EXPECT_EQ(maki::format_time_hms(59999), "0:00:59");
    EXPECT_EQ(maki::format_int_text(-120), "-120");
    EXPECT_EQ(engine::read_skin_option_bool({{"time_remaining", "1"}}), std::optional<std::string_view>("1"));
    EXPECT_EQ(engine::read_skin_option_bool({}), std::nullopt);
}

TEST(SkinColors, ColourTextsResolve) {
    model::SkinModel skin;
    skin.colors["accent"] = "Hot";
    skin.colors["hot"] = " #FF8000 ";
    skin.colors["loop"] = "loop";
    // Each name leads to the next, so "b" reaches "1,2,3" at its fourth lookup while "a" would
    // need a fifth.
    skin.colors["a"] = "b";
    skin.colors["b"] = "c";
    skin.colors["c"] = "d";
    skin.colors["d"] = "e";
    skin.colors["e"] = "1,2,3";
    skin.colors["target"] = "0,0,255";
    skin.aliases["shortcut"] = "target";
    struct Case {
        std::string_view text;
        std::optional<SkinColor> expected;
    };
    // Comma texts clamp each channel to 0 to 255, read a word as 0, take alpha as 255 when absent
    // and ignore a fifth number. Hex needs six or eight digits.
    const Case cases[] = {
        {"#FF8000", SkinColor{255, 128, 0, 255}},
        {"#ff800080", SkinColor{255, 128, 0, 128}},
        {"#fff", std::nullopt},
        {"#12345g", std::nullopt},
        {"#+12345", std::nullopt},
        {"WHITE", SkinColor{255, 255, 255, 255}},
        {" black ", SkinColor{0, 0, 0, 255}},
        {"red", std::nullopt},
        {"255,0,0", SkinColor{255, 0, 0, 255}},
        {"300, -5, 12, 999", SkinColor{255, 0, 12, 255}},
        {"1, x, 3, 4, 5", SkinColor{1, 0, 3, 4}},
        {"10,20", std::nullopt},
        {"", std::nullopt},
        {"ACCENT", SkinColor{255, 128, 0, 255}},
        {"shortcut", SkinColor{0, 0, 255, 255}},
        {"a", std::nullopt},  // four steps end at "e", which is no colour text
        {"b", SkinColor{1, 2, 3, 255}},
        {"loop", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_skin_color(skin, c.text), c.expected) << c.text;
    EXPECT_EQ(color_key_text({1, 2, 3, 4}), "[1, 2, 3, 4]");
    // Red sits in the lowest byte: 1 + (2 << 8) + (3 << 16) + (4 << 24).
    EXPECT_EQ(packed_color({1, 2, 3, 4}), 0x04030201u);
}

TEST(GradientStops, PointsTextsAreReadAndSorted) {
    // "x=1,2,3" and "nothing" have no readable position and are dropped. A missing or unreadable
    // channel is 255 here, not 0 as in colour texts.
    const auto stops =
        read_gradient_stops(" 1 = 0 , 0 , 255 ; 0=255,0,0,128;x=1,2,3;nothing;0.5=300,-4,word;-0=9;+0=;");
    ASSERT_EQ(stops.size(), 5u);
    // -0 and 0 compare equal, so the sign bit has to show that "-0=9" was sorted ahead of "0="
    // though written after it.
    EXPECT_TRUE(std::signbit(stops[0].position));
    EXPECT_EQ(stops[0].color, (SkinColor{9, 255, 255, 255}));
    EXPECT_EQ(stops[1].color, (SkinColor{255, 0, 0, 128}));
    EXPECT_EQ(stops[2].position, 0.0);
    EXPECT_EQ(stops[2].color, (SkinColor{255, 255, 255, 255}));
    EXPECT_EQ(stops[3].position, 0.5);
    EXPECT_EQ(stops[3].color, (SkinColor{255, 0, 255, 255}));
    EXPECT_EQ(stops[4].position, 1.0);
    EXPECT_EQ(stops[4].color, (SkinColor{0, 0, 255, 255}));
    EXPECT_TRUE(read_gradient_stops("").empty());
    EXPECT_TRUE(read_gradient_stops(";;").empty());
}

}  // namespace
}  // namespace tolvex::wal::raster
