// Theme variables and colours: the CSS hsl() conversion, hexadecimal colours, the cssVars reader with its
// errors and caps, lookup misses, and colour values resolved for an appearance.

#include "framework/ui/theme/theme.h"

#include "framework/ui/style/colour_value.h"

#include <gtest/gtest.h>

namespace {

using namespace framework::ui;

// The input gives the hue as a fraction of a full turn, then saturation, lightness and alpha. The
// name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct HslCase {
    const char* name;
    Hsla input;
    const char* hex;
};

// A hue of -1/3 wraps to 2/3 of a turn, which is blue. For the grey, 0.5 of 255 is 127.5 and
// rounds up to 128, or 80 in hexadecimal. In the last case lightness is clamped to 1, which is
// white at whatever saturation.
constexpr HslCase HSL_CASES[] = {
    {"red", {0, 1, 0.5f, 1}, "#ff0000ff"},
    {"green_at_a_third_of_a_turn", {1.0f / 3, 1, 0.5f, 1}, "#00ff00ff"},
    {"a_negative_hue_wraps", {-1.0f / 3, 1, 0.5f, 1}, "#0000ffff"},
    {"violet_of_the_default_theme", {0.728119195f, 0.832558155f, 0.578431368f, 1}, "#7c3aedff"},
    {"grey_has_no_saturation", {0.3f, 0, 0.5f, 0.5f}, "#80808080"},
    {"out_of_range_is_clamped", {0, 2, 1.5f, 3}, "#ffffffff"},
};

class HslToRgb : public ::testing::TestWithParam<HslCase> {};

// Comparing the hexadecimal text means comparing channels rounded to 8 bits, so small float errors
// in the conversion do not matter.
TEST_P(HslToRgb, follows_the_css_rule) {
    EXPECT_EQ(hsla_to_rgba(GetParam().input).hex(), GetParam().hex);
}

INSTANTIATE_TEST_SUITE_P(Theme, HslToRgb, ::testing::ValuesIn(HSL_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HexColour, reads_the_four_forms_and_refuses_the_rest) {
    // Short forms double each digit, so f00 reads as ff0000, and a colour without alpha is opaque.
    EXPECT_EQ(parse_hex_colour("#f00")->hex(), "#ff0000ff");
    // The fourth digit is alpha and is doubled too: 8 becomes 88.
    EXPECT_EQ(parse_hex_colour("#f008")->hex(), "#ff000088");
    EXPECT_EQ(parse_hex_colour("#7C3AED")->hex(), "#7c3aedff");
    EXPECT_EQ(parse_hex_colour("#7c3aed80")->hex(), "#7c3aed80");
    for (const char* bad : {"", "#", "7c3aed", "#7c3aeg", "#12345", "#123456789"})
        EXPECT_FALSE(parse_hex_colour(bad).has_value()) << bad;
}

TEST(ThemeText, reads_radii_and_light_and_dark_colours) {
    const auto theme = Theme::from_css_vars(R"({"cssVars": {"theme": {"radius": "12px", "radius-sm": "8px", "glow": 1},
        "light": {"card": "#ffffff", "sidebar": "#f0edf7"}, "dark": {"card": "#15131d"}}})");
    ASSERT_TRUE(theme.has_value()) << theme.error();
    // Both a string with a px suffix and a bare JSON number, like glow below, are read as plain
    // floats.
    EXPECT_EQ(theme->number("radius"), 12.0f);
    EXPECT_EQ(theme->number("radius-sm"), 8.0f);
    EXPECT_EQ(theme->number("glow"), 1.0f);
    EXPECT_EQ(theme->colour("card")->light.hex(), "#ffffffff");
    EXPECT_EQ(theme->colour("card")->dark.hex(), "#15131dff");
    EXPECT_EQ(theme->colour("sidebar")->dark.hex(), "#f0edf7ff");  // only light given: both the same
    // A name the theme lacks gives an empty optional, so callers can tell a miss from a real
    // transparent colour or a zero.
    EXPECT_FALSE(theme->colour("hover").has_value());
    EXPECT_FALSE(theme->number("radius-xl").has_value());
}

TEST(ThemeText, names_the_first_fault) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The errors are compared whole. Where a single entry is at fault, the text gives its path
    // from cssVars down.
    const Case cases[] = {
        {"not json", "the theme text is not JSON"},
        {"{}", "the theme text has no cssVars object"},
        {R"({"cssVars": {"light": {"card": "white"}}})", "cssVars.light.card is not a hexadecimal colour"},
        {R"({"cssVars": {"theme": {"radius": "12em"}}})", "cssVars.theme.radius is not a length in px"},
        {R"({"cssVars": {"dark": []}})", "cssVars.dark is not an object"},
    };
    for (const Case& c : cases) {
        const auto theme = Theme::from_css_vars(c.text);
        ASSERT_FALSE(theme.has_value()) << c.text;
        EXPECT_EQ(theme.error(), c.error);
    }
    EXPECT_FALSE(Theme::from_css_vars(std::string(MAX_THEME_TEXT_BYTES + 1, ' ')).has_value());
}

TEST(ColourValue, resolves_tokens_fallbacks_alpha_factors_and_forced_appearances) {
    Theme theme;
    theme.set_colour("card", ThemeColor{Rgba::from_rgb(0xffffff), Rgba::from_rgb(0x000000)});
    theme.set_colour("primary", ThemeColor{Rgba::from_rgb(0x7c3aed), Rgba::from_rgb(0xa78bfa)});
    EXPECT_EQ(token("card").resolve(theme, false).hex(), "#ffffffff");
    EXPECT_EQ(token("card").resolve(theme, true).hex(), "#000000ff");
    // The theme has no hover colour, so the second name is looked up instead.
    EXPECT_EQ(token("hover", "primary").resolve(theme, false).hex(), "#7c3aedff");
    // With no fallback either, the result is transparent, not an error.
    EXPECT_EQ(token("hover").resolve(theme, false), TRANSPARENT);
    EXPECT_EQ(token("card").alpha(0.82f).resolve(theme, false).a, 0.82f);
    // Alpha calls multiply instead of replacing one another: 0.5 times 0.82 is 0.41.
    EXPECT_EQ(token("card").alpha(0.5f).alpha(0.82f).resolve(theme, false).a, 0.41f);
    // The forced appearance beats the argument of resolve: light is asked for and the dark black
    // comes out.
    EXPECT_EQ(ColourValue::forced(*theme.colour("card"), true).resolve(theme, false).hex(), "#000000ff");
    EXPECT_EQ(ColourValue::current_colour().resolve(theme, false, Rgba::from_rgb(0x123456)).hex(), "#123456ff");
    const Rgba inherited = Rgba::from_rgb(0x123456);
    // The inherited colour is the last resort, used when neither the token nor its fallback is
    // found. The two checks after it show that a fallback or a token that exists goes first.
    EXPECT_EQ(token("hover").or_current().resolve(theme, false, inherited), inherited);
    EXPECT_EQ(token("hover", "primary").or_current().resolve(theme, false, inherited).hex(), "#7c3aedff");
    EXPECT_EQ(token("card").or_current().resolve(theme, true, inherited).hex(), "#000000ff");
}

}  // namespace
