// The rules the derivation states for every palette: which variables it makes, which colours repeat,
// the contrasts it guarantees, and its edges (tint ends, unreadable texts, transparent surfaces,
// values that are not numbers).

#include "themes/derive_theme_colors.h"

#include "themes/contrast.h"
#include "themes/hex_colour.h"
#include "themes/presets.h"
#include "themes/surface_family.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace tolvex::themes {
namespace {

// NaN compares unequal even to itself, so an expectation on a value it reached would fail. The
// tests feed it in as a tint and as an opacity.
constexpr float DERIVE_NAN = std::numeric_limits<float>::quiet_NaN();
constexpr float DERIVE_INF = std::numeric_limits<float>::infinity();

// Text colours and the background each must read on, with the contrast target.
struct ContrastRule {
    // Both names are keys looked up with at() in the derived variables, so a name the derivation
    // does not make throws and fails the test.
    const char* text;
    const char* background;
    float target;
};

// The targets hold in both appearances. The 3.2 for "primary" is only its minimum:
// keeps_its_text_readable asks for 6 as well where the dark background counts as dark.
constexpr ContrastRule CONTRAST_RULES[] = {
    {"foreground", "background", 7.0f},      {"card-foreground", "card", 7.0f},
    {"popover-foreground", "popover", 7.0f}, {"player-foreground", "player", 7.0f},
    {"accent-foreground", "accent", 4.5f},   {"destructive", "popover", 4.5f},
    {"primary", "background", 3.2f},
};

// What ensure_contrast guarantees: the target, or just under the better of white and black.
float reachable(float target, Hsla background) {
    // No text can beat the better of white and black, so on some backgrounds the full target is
    // out of reach. Black allows a contrast of 21, so a target of 7 stays 7. On a mid grey where
    // white and black both give about 4.58, it drops to about 4.53. The 0.05 leaves room for an
    // adjustment that stops slightly short.
    return std::min(target,
                    std::max(contrast_ratio(background, HSLA_WHITE), contrast_ratio(background, HSLA_BLACK)) - 0.05f);
}

// Hue only has to be finite, with no range asked of it, while saturation, lightness and alpha must
// lie in 0 to 1, both ends included.
bool in_range(Hsla c) {
    auto unit = [](float v) { return std::isfinite(v) && v >= 0.0f && v <= 1.0f; };
    return std::isfinite(c.h) && unit(c.s) && unit(c.l) && unit(c.a);
}

// Runs each test below once per entry of THEME_PRESETS, so a new preset is held to the same rules
// without a new test.
class EveryPreset : public testing::TestWithParam<ThemePreset> {
protected:
    // Derives again on each call, so the tests call it once and read all their values from that
    // one result.
    ResolvedTheme theme() const { return derive_theme_colors(preset_palette(GetParam())); }
};

TEST_P(EveryPreset, derives_exactly_the_39_variables_and_none_of_the_kept_ones) {
    const ResolvedTheme t = theme();
    std::set<std::string> names;
    for (const auto& [name, pair] : t.vars) {
        names.insert(name);
        EXPECT_TRUE(in_range(pair.light)) << name;
        EXPECT_TRUE(in_range(pair.dark)) << name;
    }
    // Comparing whole sets fails on a missing name as well as on an extra one, so a variable added
    // to the derivation must also be added to DERIVED_VARIABLES.
    EXPECT_EQ(names, std::set<std::string>(DERIVED_VARIABLES.begin(), DERIVED_VARIABLES.end()));
    // Since the names already equal DERIVED_VARIABLES, this fails exactly when a name stands in
    // both lists.
    for (std::string_view kept : KEPT_VARIABLES)
        EXPECT_FALSE(t.vars.contains(kept)) << kept;
}

TEST_P(EveryPreset, repeats_the_primary_and_the_gradient_where_the_table_says) {
    const ResolvedTheme t = theme();
    const ColourPair primary = t.vars.at("primary");
    // The pairs are compared whole, light and dark, so these variables must follow the primary
    // after all its adjustments and not the raw accent.
    for (const char* same : {"ring", "chart-1", "sidebar-primary", "sidebar-ring", "local"})
        EXPECT_EQ(t.vars.at(same), primary) << same;
    EXPECT_EQ(t.vars.at("sidebar-primary-foreground"), t.vars.at("primary-foreground"));
    EXPECT_EQ(t.vars.at("sidebar-accent-foreground"), t.vars.at("foreground"));
    EXPECT_EQ(t.vars.at("chart-2"), t.vars.at("brand-via"));
    // Only the light side is the preset's own colour, unchanged. The dark side may be brightened,
    // which the next test bounds.
    EXPECT_EQ(t.vars.at("brand-from").light, parse_hex_colour_or_fallback(GetParam().from));
    EXPECT_EQ(t.vars.at("brand-via").light, parse_hex_colour_or_fallback(GetParam().via));
    EXPECT_EQ(t.vars.at("brand-to").light, parse_hex_colour_or_fallback(GetParam().to));
    EXPECT_EQ(t.vars.at("glow").dark, t.vars.at("brand-from").dark);
}

TEST_P(EveryPreset, brightens_the_gradient_in_the_dark_by_at_most_a_twentieth) {
    const ResolvedTheme t = theme();
    for (const char* name : {"brand-from", "brand-via", "brand-to"}) {
        const ColourPair pair = t.vars.at(name);
        EXPECT_EQ(pair.dark.h, pair.light.h) << name;
        EXPECT_EQ(pair.dark.s, pair.light.s) << name;
        EXPECT_GE(pair.dark.l, pair.light.l) << name;
        // The inner minimum caps the rise at lightness 0.8, and the outer maximum lets a colour
        // already above that stay as it is. So 0.5 may reach 0.55, 0.78 may reach 0.8, and 0.9
        // must stay at 0.9. The 1e-6 allows for float rounding.
        EXPECT_LE(pair.dark.l, std::max(pair.light.l, std::min(pair.light.l + 0.05f, 0.8f)) + 1e-6f) << name;
    }
    const ColourPair glow = t.vars.at("glow");
    // The light glow has a floor of its own: the red of "heavy-metal", at lightness 0.5, has to
    // come up to 0.7.
    EXPECT_GE(glow.light.l, 0.7f - 1e-6f);
}

TEST_P(EveryPreset, keeps_its_text_readable) {
    const ResolvedTheme t = theme();
    for (const ContrastRule& rule : CONTRAST_RULES) {
        for (bool dark : {false, true}) {
            const Hsla text = dark ? t.vars.at(rule.text).dark : t.vars.at(rule.text).light;
            const Hsla back = dark ? t.vars.at(rule.background).dark : t.vars.at(rule.background).light;
            // The target is capped separately for each background, because how much contrast can
            // be reached depends on that background's own luminance.
            EXPECT_GE(contrast_ratio(text, back), reachable(rule.target, back))
                << rule.text << " on " << rule.background << (dark ? " (dark)" : " (light)");
        }
    }
    // A dark primary on a dark background must reach 6.
    const ColourPair background = t.vars.at("background");
    // A high tint with a light surface can make even the dark background light. The 6 does not
    // apply then, and the 3.2 from the table is what remains.
    if (counts_as_dark(background.dark)) {
        EXPECT_GE(contrast_ratio(t.vars.at("primary").dark, background.dark), reachable(6.0f, background.dark));
    }
}

TEST_P(EveryPreset, overlays_are_the_foreground_made_translucent) {
    const ResolvedTheme t = theme();
    const ColourPair foreground = t.vars.at("foreground");
    const ColourPair hover = t.vars.at("hover");
    const ColourPair pressed = t.vars.at("pressed");
    // Exact equality is possible because the expected alpha is the same single float
    // multiplication. The extra parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    EXPECT_EQ(hover.light,
              (Hsla{foreground.light.h, foreground.light.s, foreground.light.l, foreground.light.a * 0.06f}));
    EXPECT_EQ(hover.dark, (Hsla{foreground.dark.h, foreground.dark.s, foreground.dark.l, foreground.dark.a * 0.07f}));
    // Only the alpha of "pressed" is checked here, so a change to its hue, saturation or lightness
    // would not fail this test.
    EXPECT_EQ(pressed.light.a, foreground.light.a * 0.11f);
    EXPECT_EQ(pressed.dark.a, foreground.dark.a * 0.12f);
    const ColourPair scrim = t.vars.at("scrim");
    // The light scrim has a fixed lightness and alpha, and its hue and saturation are left open
    // here. The dark one is compared whole, as it is the same black in every preset.
    EXPECT_EQ(scrim.light.l, 0.04f);
    EXPECT_EQ(scrim.light.a, 0.4f);
    EXPECT_EQ(scrim.dark, (Hsla{0.0f, 0.0f, 0.0f, 0.65f}));
}

TEST_P(EveryPreset, takes_radii_and_glow_from_the_palette_and_has_no_background_image) {
    const ResolvedTheme t = theme();
    EXPECT_EQ(t.radii(), corner_radii(GetParam().corners));
    EXPECT_EQ(t.glow, GetParam().glow);
    // A preset must leave the optional empty. Copying an image that is present is tested further
    // down with a hand-made palette.
    EXPECT_FALSE(t.backdrop.has_value());
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so "heavy-metal"
// becomes "heavy_metal". The resulting names must also differ from each other.
INSTANTIATE_TEST_SUITE_P(DeriveThemeColors, EveryPreset, testing::ValuesIn(THEME_PRESETS), [](const auto& info) {
    std::string name(info.param.id);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// Accent, gradient, corners, glow and backdrop keep the defaults of Palette. Some tests rely on
// that: the tint-zero test expects the default accent #7c3aed and the default gradient end
// #F43F5E.
Palette palette_with(const char* surface, float tint) {
    Palette palette;
    palette.surface = surface;
    palette.tint = tint;
    return palette;
}

// The variables that come straight from a surface family entry, plus those computed from family entries only.
constexpr const char* FAMILY_VARIABLES[] = {
    "background",
    "foreground",
    "card",
    "card-foreground",
    "popover",
    "popover-foreground",
    "secondary",
    "secondary-foreground",
    "muted",
    "muted-foreground",
    "border",
    "input",
    "sidebar",
    "sidebar-foreground",
    "sidebar-accent",
    "sidebar-accent-foreground",
    "sidebar-border",
    "player",
    "player-foreground",
};

// Red and blue differ strongly in hue, so any trace of the surface left at tint 0 would make the
// two themes differ in a family variable.
TEST(DeriveThemeColors, tint_zero_leaves_neutral_greys_whatever_the_surface) {
    const ResolvedTheme red = derive_theme_colors(palette_with("#ff0000", 0.0f));
    const ResolvedTheme blue = derive_theme_colors(palette_with("#0000ff", 0.0f));
    for (const char* name : FAMILY_VARIABLES)
        EXPECT_EQ(red.vars.at(name), blue.vars.at(name)) << name;
    EXPECT_EQ(hex_colour_text(red.vars.at("background").light), "#F8F8F8");
    EXPECT_EQ(hex_colour_text(red.vars.at("background").dark), "#0B0B0B");
    // The accent and the gradient still colour the primaries and the brand.
    EXPECT_EQ(red.vars.at("primary").light, parse_hex_colour_or_fallback("#7c3aed"));
    EXPECT_EQ(hex_colour_text(red.vars.at("brand-to").light), "#F43F5E");
}

// At full tint the surface itself is the base of both appearances, so the light and dark families
// start from one colour and choose the same offsets.
TEST(DeriveThemeColors, tint_one_gives_both_appearances_the_same_surfaces) {
    const ResolvedTheme t = derive_theme_colors(palette_with("#1e3a8a", 1.0f));
    for (const char* name : FAMILY_VARIABLES)
        EXPECT_EQ(t.vars.at(name).light, t.vars.at(name).dark) << name;
    EXPECT_EQ(hex_colour_text(t.vars.at("background").light), "#1E3A8A");
    // Rules of one appearance still differ: the dark scrim and the brightened dark primary.
    EXPECT_NE(t.vars.at("scrim").light, t.vars.at("scrim").dark);
}

// Whole themes are compared, so an out-of-range tint may not leak into any variable: 1.7 and
// infinity act as 1, and -0.4 and minus infinity act as 0.
TEST(DeriveThemeColors, tints_beyond_the_ends_count_as_the_ends) {
    EXPECT_EQ(derive_theme_colors(palette_with("#1e3a8a", 1.7f)), derive_theme_colors(palette_with("#1e3a8a", 1.0f)));
    EXPECT_EQ(derive_theme_colors(palette_with("#1e3a8a", -0.4f)), derive_theme_colors(palette_with("#1e3a8a", 0.0f)));
    EXPECT_EQ(derive_theme_colors(palette_with("#1e3a8a", DERIVE_INF)),
              derive_theme_colors(palette_with("#1e3a8a", 1.0f)));
    EXPECT_EQ(derive_theme_colors(palette_with("#1e3a8a", -DERIVE_INF)),
              derive_theme_colors(palette_with("#1e3a8a", 0.0f)));
}

// NaN needs handling of its own, because every ordering comparison with it is false and a clamp
// built on comparisons can let it through. It must give the theme of tint 0.3, not that of either
// end.
TEST(DeriveThemeColors, a_tint_that_is_not_a_number_counts_as_the_default_tint) {
    EXPECT_EQ(derive_theme_colors(palette_with("#1e3a8a", DERIVE_NAN)),
              derive_theme_colors(palette_with("#1e3a8a", 0.3f)));
}

TEST(DeriveThemeColors, unreadable_colour_texts_become_the_violet) {
    Palette broken;
    broken.accent = "violet";
    broken.gradient = {"", "#12345", "rgb(0,0,0)"};
    broken.surface = "#7c3aedx";
    // Both palettes keep the same defaults elsewhere, so the five colour texts are their only
    // difference and each has to fall back to the violet.
    Palette violet;
    violet.accent = violet.surface = "#7c3aed";
    violet.gradient = {"#7c3aed", "#7c3aed", "#7c3aed"};
    EXPECT_EQ(derive_theme_colors(broken), derive_theme_colors(violet));
}

TEST(DeriveThemeColors, spellings_of_one_colour_derive_the_same_theme) {
    Palette plain;
    plain.accent = "#0ea5e9";
    Palette odd = plain;
    // Combines surrounding spaces, a doubled hash, upper-case digits and an explicit alpha of ff,
    // which means opaque and so equals leaving the alpha out.
    odd.accent = "  ##0EA5E9ff ";
    EXPECT_EQ(derive_theme_colors(odd), derive_theme_colors(plain));
}

TEST(DeriveThemeColors, a_transparent_surface_at_full_tint_gives_transparent_backgrounds) {
    const ResolvedTheme t = derive_theme_colors(palette_with("#12345600", 1.0f));
    EXPECT_EQ(t.vars.at("background").light, HSLA_TRANSPARENT);
    EXPECT_EQ(t.vars.at("background").dark, HSLA_TRANSPARENT);
    // A zero alpha is where a blend that divides by alpha would produce NaN, so every variable is
    // checked here, not just the backgrounds.
    for (const auto& [name, pair] : t.vars) {
        EXPECT_TRUE(in_range(pair.light)) << name;
        EXPECT_TRUE(in_range(pair.dark)) << name;
    }
}

TEST(DeriveThemeColors, the_default_preset_keeps_its_accent_and_gradient_in_light) {
    const ResolvedTheme t = derive_theme_colors(preset_palette(DEFAULT_PRESET));
    EXPECT_EQ(hex_colour_text(t.vars.at("primary").light), "#7C3AED");
    // The text above is rounded to bytes, while this compares the floats, so it also catches an
    // accent shifted by less than one byte step.
    EXPECT_EQ(t.vars.at("primary").light, parse_hex_colour_or_fallback("#7c3aed"));
    EXPECT_EQ(t.vars.at("primary-foreground").light, HSLA_WHITE);
    EXPECT_EQ(hex_colour_text(t.vars.at("brand-from").light), "#7C3AED");
    EXPECT_EQ(hex_colour_text(t.vars.at("brand-via").light), "#C026D3");
    EXPECT_EQ(hex_colour_text(t.vars.at("brand-to").light), "#F43F5E");
}

struct DarkAccentCase {
    // Becomes the test's name in the output, so it may hold only letters, digits and underscores.
    const char* name;
    const char* accent;
    // The lightness, from 0 to 1, that the dark primary must be raised to when its accent is
    // darker. Accents with little or no saturation get the higher floor.
    float floor;
};

constexpr DarkAccentCase DARK_ACCENTS[] = {
    {"near_grey_accent_rises_to_nine_tenths", "#777777", 0.9f},
    {"slightly_tinted_grey_rises_to_nine_tenths", "#7a7777", 0.9f},
    {"saturated_accent_rises_to_seven_tenths", "#1d4ed8", 0.7f},
};

class DarkPrimary : public testing::TestWithParam<DarkAccentCase> {};

TEST_P(DarkPrimary, is_brightened_before_the_contrast_adjustment) {
    // Tint 0 cancels the surface, so the dark background is the neutral #0B0B0B and the accent
    // alone decides the outcome.
    Palette palette = palette_with("#000000", 0.0f);
    palette.accent = GetParam().accent;
    const Hsla accent = parse_hex_colour_or_fallback(GetParam().accent);
    const ResolvedTheme t = derive_theme_colors(palette);
    const Hsla primary = t.vars.at("primary").dark;
    EXPECT_GE(primary.l, GetParam().floor - 1e-6f);
    // For #1d4ed8 the saturation is 187 / 245, about 0.763, so about 0.702 is expected, while the
    // lightness goes from 0.48 to 0.7. A pure grey has saturation 0 and stays grey.
    EXPECT_FLOAT_EQ(primary.s, 0.92f * accent.s);
    EXPECT_EQ(primary.h, accent.h);
    // These colours already reach 6 at the floor on the near-black background, so they stop there.
    EXPECT_FLOAT_EQ(primary.l, GetParam().floor);
}

INSTANTIATE_TEST_SUITE_P(DeriveThemeColors, DarkPrimary, testing::ValuesIn(DARK_ACCENTS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeriveThemeColors, an_accent_lighter_than_the_floor_keeps_its_lightness_in_the_dark) {
    Palette palette = palette_with("#000000", 0.0f);
    palette.accent = "#f9a8d4";
    const Hsla accent = parse_hex_colour_or_fallback(palette.accent);
    // Guards the test's own premise: #f9a8d4 has lightness 417 / 510, about 0.82. With an accent
    // below the floor the check after it would mean nothing.
    ASSERT_GT(accent.l, 0.7f);
    EXPECT_EQ(derive_theme_colors(palette).vars.at("primary").dark.l, accent.l);
}

TEST(DeriveThemeColors, a_light_dark_base_leaves_the_accent_to_the_light_rule) {
    // A white surface at full tint makes the dark base light, so the dark primary needs only 3.2 and the
    // accent is not brightened first.
    Palette palette = palette_with("#ffffff", 1.0f);
    // On white this blue has a contrast of about 6.7, well over 3.2, so neither appearance needs
    // to move it and both keep the exact accent.
    palette.accent = "#1d4ed8";
    const ResolvedTheme t = derive_theme_colors(palette);
    EXPECT_EQ(t.vars.at("primary").dark, parse_hex_colour_or_fallback("#1d4ed8"));
    EXPECT_EQ(t.vars.at("primary").dark, t.vars.at("primary").light);
}

TEST(OnColour, a_tie_between_white_and_the_dark_shade_gives_white) {
    // A grey on which white and the dark candidate (0, 0, 0.09) contrast exactly alike in single precision.
    const Hsla tie{0.0f, 0.0f, 0x1.edc38p-2f, 1.0f};
    const Hsla candidate{0.0f, 0.0f, 0.09f, 1.0f};
    // The tie hangs on the last bit of pow, which may differ between maths libraries. The skip
    // leaves the whole test, so the two clear-cut greys below are not checked either in that case.
    if (contrast_ratio(tie, HSLA_WHITE) != contrast_ratio(tie, candidate))
        GTEST_SKIP() << "this platform's pow does not tie at this grey";
    EXPECT_EQ(on_colour(tie), HSLA_WHITE);
    // The choice flips near lightness 0.482, so 0.6 and 0.4 lie clearly on either side and do not
    // depend on rounding.
    EXPECT_EQ(on_colour(Hsla{0.0f, 0.0f, 0.6f, 1.0f}), candidate);
    EXPECT_EQ(on_colour(Hsla{0.0f, 0.0f, 0.4f, 1.0f}), HSLA_WHITE);
}

TEST(OnColour, keeps_the_fills_hue_at_half_its_saturation) {
    // A light fill is needed here, since on a dark one white would win and carry none of the
    // fill's hue. This yellow has a saturation of about 0.98, so the text gets about 0.49.
    const Hsla yellow = parse_hex_colour_or_fallback("#fde047");
    const Hsla text = on_colour(yellow);
    EXPECT_EQ(text.h, yellow.h);
    EXPECT_EQ(text.s, 0.5f * yellow.s);
    EXPECT_EQ(text.l, 0.09f);
}

TEST(DeriveThemeColors, copies_the_background_image_and_keeps_its_opacity_in_range) {
    Palette palette;
    palette.backdrop = Backdrop{"0123456789ab.jpg", 0.6f};
    const ResolvedTheme t = derive_theme_colors(palette);
    ASSERT_TRUE(t.backdrop.has_value());
    EXPECT_EQ(*t.backdrop, (Backdrop{"0123456789ab.jpg", 0.6f}));

    struct OpacityCase {
        float stored;
        float resolved;
    };
    // NaN has no nearest end, so it becomes 0.35, while infinities and finite values outside 0 to
    // 1 go to the end they lie beyond.
    for (const OpacityCase c : {OpacityCase{DERIVE_NAN, 0.35f}, OpacityCase{DERIVE_INF, 1.0f},
                                OpacityCase{-DERIVE_INF, 0.0f}, OpacityCase{3.0f, 1.0f}, OpacityCase{-0.5f, 0.0f}}) {
        // Only the opacity changes between rounds. Writing through the arrow needs the optional to
        // hold a value, which the assignment at the top of the test provides.
        palette.backdrop->opacity = c.stored;
        EXPECT_EQ(derive_theme_colors(palette).backdrop->opacity, c.resolved) << c.stored;
    }
}

TEST(DeriveThemeColors, a_corner_value_outside_the_three_counts_as_soft) {
    Palette palette;
    // The cast makes a value that matches no named corner style, so a lookup that handles only the
    // named ones would have no answer for it.
    palette.corners = static_cast<Corners>(7);
    EXPECT_EQ(derive_theme_colors(palette).radii(), corner_radii(Corners::Soft));
}

TEST(DeriveThemeColors, the_glow_switch_changes_no_colour) {
    Palette off;
    Palette on = off;
    on.glow = true;
    const ResolvedTheme a = derive_theme_colors(off);
    const ResolvedTheme b = derive_theme_colors(on);
    // The whole maps are compared, so the switch must travel only as the theme's own flag and
    // never alter a variable, "glow" included.
    EXPECT_EQ(a.vars, b.vars);
    EXPECT_TRUE(b.glow);
    EXPECT_FALSE(a.glow);
}

}  // namespace
}  // namespace tolvex::themes
