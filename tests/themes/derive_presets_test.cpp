// Every preset against its derived light and dark values, to the exact colour text. The values were
// computed from the derivation's formulas by a separate single-precision reference (not this code), the
// "muted" rows and the three dark "muted-foreground" rows that muted's move changed by a separate
// double-precision one;
// the rows marked "by hand" were also worked out on paper, with the working in their comment. Values
// that a last-bit difference in pow or cbrt could flip between neighbouring bytes are left out here
// (the light text colours of "studio", whose grey base carries a hue of rounding noise, and the light
// "input" of "vitrane-aero"); their contrast rules are checked structurally in the other file.

#include "themes/contrast.h"
#include "themes/derive_theme_colors.h"
#include "themes/hex_colour.h"
#include "themes/oklab_mix.h"
#include "themes/presets.h"
#include "themes/theme_resolution.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tolvex::themes {
namespace {

struct PresetValue {
    const char* preset;
    const char* variable;
    const char* light;
    const char* dark;
};

constexpr PresetValue PRESET_VALUES[] = {
    {"tolvex", "accent", "#D3CBFA", "#342A4D"},
    {"tolvex", "accent-foreground", "#691EEA", "#AF8AEF"},
    {"tolvex", "background", "#E3DFF9", "#191527"},
    {"tolvex", "border", "#C8C0F4", "#30284C"},
    {"tolvex", "brand-foreground", "#FFFFFF", "#FFFFFF"},
    {"tolvex", "brand-to", "#F43F5E", "#F55772"},
    {"tolvex", "card", "#ECE9FB", "#1F1A31"},
    {"tolvex", "destructive", "#CF1B42", "#FB7185"},
    {"tolvex", "foreground", "#151221", "#F4F4F6"},
    {"tolvex", "glow", "#A273F2", "#8C51EF"},
    {"tolvex", "hover", "#1512210F", "#F4F4F612"},
    {"tolvex", "input", "#BEB4F2", "#372E57"},
    {"tolvex", "muted", "#C4BBF3", "#3C3360"},
    {"tolvex", "muted-foreground", "#5F5C6F", "#888692"},
    {"tolvex", "primary", "#7C3AED", "#A981EE"},
    {"tolvex", "primary-foreground", "#FFFFFF", "#150E20"},
    {"tolvex", "scrim", "#09080C66", "#000000A6"},
    {"tolvex", "sidebar-foreground", "#333042", "#C8C7CE"},
    {"heavy-metal", "accent", "#090000", "#291716"},
    {"heavy-metal", "accent-foreground", "#FF0000", "#F96C6C"},
    {"heavy-metal", "background", "#000000", "#000000"},
    {"heavy-metal", "border", "#1C1C1C", "#1C1C1C"},
    {"heavy-metal", "brand-foreground", "#FFFFFF", "#FFFFFF"},
    {"heavy-metal", "brand-to", "#8B0000", "#A50000"},
    {"heavy-metal", "card", "#080808", "#080808"},
    {"heavy-metal", "destructive", "#E5375D", "#FB7185"},
    {"heavy-metal", "foreground", "#F5F5F5", "#F5F5F5"},
    {"heavy-metal", "glow", "#FF6666", "#FF1A1A"},
    {"heavy-metal", "hover", "#F5F5F50F", "#F5F5F512"},
    {"heavy-metal", "input", "#252525", "#252525"},
    {"heavy-metal", "muted", "#242424", "#242424"},
    {"heavy-metal", "muted-foreground", "#7C7C7C", "#7C7C7C"},
    {"heavy-metal", "primary", "#FF0000", "#F96C6C"},
    {"heavy-metal", "primary-foreground", "#220B0B", "#220C0C"},
    {"heavy-metal", "scrim", "#0A0A0A66", "#000000A6"},
    {"heavy-metal", "sidebar-foreground", "#C2C2C2", "#C2C2C2"},
    {"vitrane-aero", "accent", "#B6D7EE", "#28495D"},
    {"vitrane-aero", "accent-foreground", "#015C8A", "#6EC9F7"},
    {"vitrane-aero", "background", "#CDE6F6", "#172A36"},
    {"vitrane-aero", "border", "#AED6F0", "#27495E"},
    {"vitrane-aero", "brand-foreground", "#0E1C20", "#0D1C21"},
    {"vitrane-aero", "brand-to", "#4ADE80", "#60E28F"},
    {"vitrane-aero", "card", "#D7EBF8", "#1B3341"},
    {"vitrane-aero", "destructive", "#C61A3F", "#FB7185"},
    {"vitrane-aero", "foreground", "#121B21", "#F3F5F6"},
    {"vitrane-aero", "glow", "#6AE6FB", "#07CBED"},
    {"vitrane-aero", "hover", "#121B210F", "#F3F5F612"},
    {"vitrane-aero", "muted", "#99CBEC", "#2D546C"},
    {"vitrane-aero", "muted-foreground", "#515E67", "#99A2A8"},
    {"vitrane-aero", "primary", "#027DBD", "#6EC9F7"},
    {"vitrane-aero", "primary-foreground", "#FFFFFF", "#0D1A21"},
    {"vitrane-aero", "scrim", "#080B0C66", "#000000A6"},
    {"vitrane-aero", "sidebar-foreground", "#2D3941", "#C8CED2"},
    {"synthwave", "accent", "#BF9EDC", "#4E326D"},
    {"synthwave", "accent-foreground", "#7A0D43", "#EE8BBC"},
    {"synthwave", "background", "#BCB0F2", "#2C1D52"},
    {"synthwave", "border", "#A291ED", "#422C7C"},
    {"synthwave", "brand-foreground", "#FFFFFF", "#FFFFFF"},
    {"synthwave", "brand-to", "#4CC9F0", "#64D0F2"},
    {"synthwave", "card", "#C5BAF3", "#32215D"},
    {"synthwave", "destructive", "#991431", "#FB7185"},
    {"synthwave", "foreground", "#151221", "#F4F3F7"},
    {"synthwave", "glow", "#FA6BAC", "#F83E93"},
    {"synthwave", "hover", "#1512210F", "#F4F3F712"},
    {"synthwave", "input", "#9785EA", "#4A3089"},
    {"synthwave", "muted", "#9E8CEC", "#513596"},
    {"synthwave", "muted-foreground", "#47425F", "#9893AF"},
    {"synthwave", "primary", "#B11261", "#ED82B7"},
    {"synthwave", "primary-foreground", "#FFFFFF", "#200E17"},
    {"synthwave", "scrim", "#09080C66", "#000000A6"},
    {"synthwave", "sidebar-foreground", "#2D2941", "#CCCADA"},
    {"late-night-jazz", "accent", "#B8BCC5", "#33383F"},
    {"late-night-jazz", "accent-foreground", "#5C460A", "#EBCC7A"},
    {"late-night-jazz", "background", "#C1CBE0", "#101726"},
    {"late-night-jazz", "border", "#A8B6D4", "#212E4D"},
    {"late-night-jazz", "brand-foreground", "#21190D", "#20180D"},
    {"late-night-jazz", "brand-to", "#FDE68A", "#FDEA9B"},
    {"late-night-jazz", "card", "#C9D1E4", "#151D30"},
    {"late-night-jazz", "destructive", "#AB1637", "#FB7185"},
    {"late-night-jazz", "foreground", "#16181D", "#F3F4F6"},
    {"late-night-jazz", "glow", "#F8A96D", "#CC5E0A"},
    {"late-night-jazz", "hover", "#16181D0F", "#F3F4F612"},
    {"late-night-jazz", "input", "#9FAECF", "#263659"},
    {"late-night-jazz", "muted", "#9BABCD", "#28395F"},
    {"late-night-jazz", "muted-foreground", "#494E57", "#838791"},
    {"late-night-jazz", "primary", "#81610E", "#EBCC7A"},
    {"late-night-jazz", "primary-foreground", "#FFFFFF", "#1F1B0E"},
    {"late-night-jazz", "scrim", "#090A0B66", "#000000A6"},
    {"late-night-jazz", "sidebar-foreground", "#2F333A", "#C5C8CE"},
    {"vinyl-cafe", "accent", "#E6CEBD", "#463323"},
    {"vinyl-cafe", "accent-foreground", "#8D4107", "#F2AA73"},
    {"vinyl-cafe", "background", "#ECE2D8", "#1E1710"},
    {"vinyl-cafe", "border", "#E0CFBF", "#433323"},
    {"vinyl-cafe", "brand-foreground", "#FFFFFF", "#FFFFFF"},
    {"vinyl-cafe", "brand-to", "#F59E0B", "#F6A823"},
    {"vinyl-cafe", "card", "#F0E7DF", "#281F15"},
    {"vinyl-cafe", "destructive", "#C61A3F", "#FB7185"},
    {"vinyl-cafe", "foreground", "#1D1916", "#F6F5F4"},
    {"vinyl-cafe", "glow", "#EEA277", "#8F3F12"},
    {"vinyl-cafe", "hover", "#1D19160F", "#F6F5F412"},
    {"vinyl-cafe", "input", "#DBC8B5", "#4E3C29"},
    {"vinyl-cafe", "muted", "#D4BDA7", "#503D2A"},
    {"vinyl-cafe", "muted-foreground", "#625C57", "#918D88"},
    {"vinyl-cafe", "primary", "#B45309", "#F2AA73"},
    {"vinyl-cafe", "primary-foreground", "#FFFFFF", "#21160D"},
    {"vinyl-cafe", "scrim", "#0B0A0966", "#000000A6"},
    {"vinyl-cafe", "sidebar-foreground", "#3C3732", "#CCC9C6"},
    {"evergreen", "accent", "#C1D8CC", "#254137"},
    {"evergreen", "accent-foreground", "#036546", "#71F4CB"},
    {"evergreen", "background", "#D8E5DF", "#101915"},
    {"evergreen", "border", "#C3D6CD", "#263B32"},
    {"evergreen", "brand-foreground", "#FFFFFF", "#0D211B"},
    {"evergreen", "brand-to", "#A3E635", "#ADE94C"},
    {"evergreen", "card", "#DFE9E5", "#16221D"},
    {"evergreen", "destructive", "#C61A3F", "#FB7185"},
    {"evergreen", "foreground", "#181B1A", "#F4F6F5"},
    {"evergreen", "glow", "#6FF6D0", "#087758"},
    {"evergreen", "hover", "#181B1A0F", "#F4F6F512"},
    {"evergreen", "input", "#BAD0C5", "#2D463B"},
    {"evergreen", "muted", "#ADC7BB", "#2C443A"},
    {"evergreen", "muted-foreground", "#585E5B", "#898E8C"},
    {"evergreen", "primary", "#058C62", "#71F4CB"},
    {"evergreen", "primary-foreground", "#FFFFFF", "#0D211B"},
    {"evergreen", "scrim", "#0A0B0A66", "#000000A6"},
    {"evergreen", "sidebar-foreground", "#343A37", "#C6CAC8"},
    {"bubblegum", "accent", "#F9BED2", "#5C3043"},
    {"bubblegum", "accent-foreground", "#A01B56", "#E891B8"},
    {"bubblegum", "background", "#FBD3E1", "#381B27"},
    {"bubblegum", "border", "#F8B1CB", "#5E2E42"},
    {"bubblegum", "brand-foreground", "#1D101D", "#1D101D"},
    {"bubblegum", "brand-to", "#67E8F9", "#80ECFA"},
    {"bubblegum", "card", "#FCDDE9", "#43202F"},
    {"bubblegum", "destructive", "#C61A3F", "#FB7185"},
    {"bubblegum", "foreground", "#221117", "#F6F3F5"},
    {"bubblegum", "glow", "#F472B6", "#F68AC2"},
    {"bubblegum", "hover", "#2211170F", "#F6F3F512"},
    {"bubblegum", "input", "#F7A4C2", "#6A334A"},
    {"bubblegum", "muted", "#F7A8C4", "#6F364E"},
    {"bubblegum", "muted-foreground", "#705760", "#A19096"},
    {"bubblegum", "primary", "#DB2777", "#E789B2"},
    {"bubblegum", "primary-foreground", "#FFFFFF", "#1E0F16"},
    {"bubblegum", "scrim", "#0D080966", "#000000A6"},
    {"bubblegum", "sidebar-foreground", "#442D35", "#D3C9CD"},
    {"studio", "accent", "#D7D7D8", "#313131"},
    {"studio", "accent-foreground", "#27272A", "#E5E5E6"},
    {"studio", "background", "#F8F8F8", "#0B0B0B"},
    {"studio", "brand-foreground", "#FFFFFF", "#FFFFFF"},
    {"studio", "brand-to", "#A1A1AA", "#AEAEB6"},
    {"studio", "card", "#FEFEFE", "#131313"},
    {"studio", "destructive", "#E11D48", "#FB7185"},
    {"studio", "glow", "#AEAEB7", "#242429"},
    {"studio", "input", "#DEDEDE", "#303030"},
    {"studio", "muted", "#D6D6D6", "#323232"},
    {"studio", "muted-foreground", "#6A6A6A", "#818181"},
    {"studio", "primary", "#27272A", "#E5E5E6"},
    {"studio", "primary-foreground", "#FFFFFF", "#171717"},
    {"studio", "scrim", "#0A0A0A66", "#000000A6"},
    {"studio", "sidebar-foreground", "#3A3A3A", "#C6C6C6"},
};

// By hand:
// - heavy-metal: tint 1 on the surface #000000 makes both bases black (0, 0, 0, 1), which counts as
//   dark, so both families use the dark offsets: card 0.03 * 255 = 7.65 -> #080808, border
//   0.11 * 255 = 28.05 -> #1C1C1C, input 0.145 * 255 = 36.975 -> #252525. The foreground starts at
//   (0, 0, 0.96), whose contrast with black is far above 7: 0.96 * 255 = 244.8 -> #F5F5F5; hover is it
//   at alpha 0.06 * 255 = 15.3 -> 0F, and 0.07 * 255 = 17.85 -> 12 in the dark.
// - heavy-metal muted: the offset 0.06 gives #0F0F0F, too near the popover (0.05 * 255 = 12.75 -> #0D0D0D,
//   Oklab lightness about 0.159). Clearly apart needs a lightness of 0.159 + 0.1 = 0.259 in Oklab: linear
//   0.259^3 = 0.0174, sRGB 1.055 * 0.0174^(1 / 2.4) - 0.055 = 0.140, reached at the eighth step of 0.01:
//   0.14 * 255 = 35.7 -> #242424 (further from the card, the player and black than from the popover).
// - heavy-metal primary: red has luminance 0.2126, contrast (0.2126 + 0.05) / 0.05 = 5.25 >= 3.2 with
//   black, so the light primary stays #FF0000. In the dark it is first brightened to saturation 0.92,
//   lightness 0.7: m = 0.92 * 0.3 = 0.276, red 0.976 * 255 = 248.9 -> F9, green and blue
//   0.424 * 255 = 108.1 -> 6C: #F96C6C, whose contrast with black (about 7.4) already exceeds 6.
// - heavy-metal glow: light is #ff0000 at lightness 0.7: red 1, green and blue 0.4 * 255 = 102 ->
//   #FF6666; dark is the dark gradient rule's 0.55: green and blue 0.1 * 255 = 25.5 -> 26: #FF1A1A.
// - heavy-metal brand-to: #8b0000 is (0, 1, 139 / 510); the dark gradient rule adds 0.05 to the
//   lightness: red 2 * (139 / 510 + 0.05) * 255 = 164.5 -> A5: #A50000.
// - heavy-metal scrim: the light background is black, so (0, 0, 0.04, 0.4): 0.04 * 255 = 10.2 -> 0A,
//   0.4 * 255 = 102 -> 66: #0A0A0A66. The dark scrim is always black at 0.65 * 255 = 165.75 -> A6.
// - studio: tint 0 leaves the greys 0.972 * 255 = 247.86 -> #F8F8F8 and 0.045 * 255 = 11.475 -> #0B0B0B.
// - tolvex: the accent #7c3aed already contrasts more than 3.2 with the light background, so the light
//   primary is the accent itself, and white text reads better on it than the dark candidate.

std::map<std::string, ResolvedTheme> derive_every_preset() {
    std::map<std::string, ResolvedTheme> themes;
    for (const ThemePreset& preset : THEME_PRESETS)
        themes.emplace(std::string(preset.id), derive_theme_colors(preset_palette(preset)));
    return themes;
}

TEST(DerivedPresets, match_the_reference_values) {
    const std::map<std::string, ResolvedTheme> themes = derive_every_preset();
    for (const PresetValue& row : PRESET_VALUES) {
        SCOPED_TRACE(std::string(row.preset) + " " + row.variable);
        const ResolvedTheme& theme = themes.at(row.preset);
        const auto found = theme.vars.find(row.variable);
        ASSERT_NE(found, theme.vars.end());
        EXPECT_EQ(hex_colour_text(found->second.light), row.light);
        EXPECT_EQ(hex_colour_text(found->second.dark), row.dark);
    }
}

TEST(DerivedPresets, the_table_covers_every_preset) {
    std::map<std::string, int> rows_per_preset;
    for (const PresetValue& row : PRESET_VALUES)
        ++rows_per_preset[row.preset];
    EXPECT_EQ(rows_per_preset.size(), THEME_PRESETS.size());
    for (const ThemePreset& preset : THEME_PRESETS)
        EXPECT_GE(rows_per_preset[std::string(preset.id)], 12) << preset.id;
}

// The sliders' fill runs from "brand-from" to "brand-to" over the "muted" track: its end, where the value
// stands, must look clearly apart from the track in every preset, light and dark.
TEST(DerivedPresets, the_fill_end_stands_apart_from_the_track) {
    for (const auto& [id, theme] : derive_every_preset()) {
        const ColourPair end = theme.vars.at("brand-to");
        const ColourPair track = theme.vars.at("muted");
        EXPECT_GE(oklab_difference(end.light, track.light), CLEARLY_APART) << id << " light";
        EXPECT_GE(oklab_difference(end.dark, track.dark), CLEARLY_APART) << id << " dark";
    }
}

// "muted" is the groove of every slider and the bar of every segmented choice. Grooves lie on the page,
// on cards, in pop-overs and on the player bar, and a choice's chosen segment is a "card" on its muted bar:
// the groove and the bar look clearly apart from all four in every preset as the program shows it (the
// default preset is the built-in theme), light and dark, and the other segments' labels stay readable.
TEST(DerivedPresets, grooves_and_segment_bars_stand_apart_from_what_they_lie_on) {
    for (const ThemePreset& preset : THEME_PRESETS) {
        const ResolvedTheme theme = resolve_theme(preset.id, std::nullopt, {});
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            const char* shown = appearance == Appearance::Light ? " light" : " dark";
            const auto colour = [&](const char* name) {
                const ColourPair pair = theme_var_lookup(theme, name, appearance);
                return appearance == Appearance::Light ? pair.light : pair.dark;
            };
            const Hsla muted = colour("muted");
            for (const char* surface : {"background", "card", "popover", "player", "brand-to"})
                EXPECT_GE(oklab_difference(muted, colour(surface)), CLEARLY_APART)
                    << preset.id << shown << ": muted " << hex_colour_text(muted) << " on " << surface << " "
                    << hex_colour_text(colour(surface));
            EXPECT_GE(contrast_ratio(colour("muted-foreground"), muted), 3.0f) << preset.id << shown;
        }
    }
}

}  // namespace
}  // namespace tolvex::themes
