// Presets, palettes and resolving theme ids: which palette an id stands for, what the default id
// leaves alone, and the equality that decides whether a palette changed.

#include "themes/theme_resolution.h"

#include "themes/default_theme.h"
#include "themes/derive_theme_colors.h"
#include "themes/hex_colour.h"
#include "themes/presets.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tolvex::themes {
namespace {

// The backdrop keeps this palette from equalling a preset's, because presets carry no image.
// Several tests rely on that to tell a stored palette from a built-in one.
Palette sample_palette() {
    Palette palette;
    palette.accent = "#0ea5e9";
    palette.gradient = {"#111111", "#222222", "#333333"};
    palette.surface = "#444444";
    palette.tint = 0.8f;
    palette.corners = Corners::Round;
    palette.glow = true;
    palette.backdrop = Backdrop{"0123456789ab.png", 0.5f};
    return palette;
}

TEST(Presets, are_the_nine_built_in_themes_in_gallery_order) {
    std::vector<std::string> ids;
    for (const ThemePreset& preset : THEME_PRESETS)
        ids.emplace_back(preset.id);
    // Comparing whole vectors checks the ids, their order and their number at once, so a new
    // preset has to be added here in its gallery position.
    EXPECT_EQ(ids, (std::vector<std::string>{"tolvex", "heavy-metal", "vitrane-aero", "synthwave", "late-night-jazz",
                                             "vinyl-cafe", "evergreen", "bubblegum", "studio"}));
    EXPECT_EQ(DEFAULT_PRESET.id, DEFAULT_PRESET_ID);
    // The two escaped bytes are the UTF-8 form of the accented letter. They must end the literal,
    // because a hex digit straight after them would be read as part of the escape.
    EXPECT_EQ(THEME_PRESETS[5].name, "Vinyl Caf\xC3\xA9");
    for (const ThemePreset& preset : THEME_PRESETS) {
        // A mistyped preset colour has to fail here, since parse_hex_colour_or_fallback elsewhere
        // would quietly replace it with the fallback.
        for (std::string_view colour : {preset.from, preset.via, preset.to, preset.accent, preset.surface})
            EXPECT_TRUE(parse_hex_colour(colour).has_value()) << preset.id << " " << colour;
        EXPECT_GE(preset.tint, 0.0f);
        EXPECT_LE(preset.tint, 1.0f);
    }
}

// The initial values of Palette and the table row of the default preset hold the same data in two
// places, so changing one means changing the other.
TEST(Presets, the_default_palette_is_the_default_preset) {
    EXPECT_TRUE(palette_eq(Palette{}, preset_palette(DEFAULT_PRESET)));
}

// The default theme is not derived from its preset, so nothing but this test ties the two
// together. If they drifted apart, the preset would show colours that the default theme does not
// paint. The light side alone is compared.
TEST(Presets, the_default_preset_paints_the_default_themes_brand_gradient) {
    const std::shared_ptr<const DefaultTheme> theme = default_theme();
    EXPECT_EQ(theme->lookup("brand-from")->light, parse_hex_colour_or_fallback(DEFAULT_PRESET.from));
    EXPECT_EQ(theme->lookup("brand-via")->light, parse_hex_colour_or_fallback(DEFAULT_PRESET.via));
    EXPECT_EQ(theme->lookup("brand-to")->light, parse_hex_colour_or_fallback(DEFAULT_PRESET.to));
    EXPECT_EQ(theme->radii, corner_radii(DEFAULT_PRESET.corners));
}

TEST(Presets, preset_palette_copies_every_field_and_no_background_image) {
    const Palette studio = preset_palette(*find_preset("studio"));
    EXPECT_EQ(studio.accent, "#27272a");
    EXPECT_EQ(studio.gradient, (std::array<std::string, 3>{"#18181b", "#52525b", "#a1a1aa"}));
    EXPECT_EQ(studio.surface, "#71717a");
    EXPECT_EQ(studio.tint, 0.0f);
    EXPECT_EQ(studio.corners, Corners::Sharp);
    EXPECT_FALSE(studio.glow);
    EXPECT_FALSE(studio.backdrop.has_value());
    // A second preset is needed because studio has tint 0 and no glow, which a copy that forgot
    // those two fields could also give.
    const Palette metal = preset_palette(*find_preset("heavy-metal"));
    EXPECT_EQ(metal.tint, 1.0f);
    EXPECT_TRUE(metal.glow);
}

TEST(Presets, ids_are_found_by_exact_bytes) {
    EXPECT_NE(find_preset("studio"), nullptr);
    EXPECT_EQ(find_preset("Studio"), nullptr);
    EXPECT_EQ(find_preset("studio "), nullptr);
    EXPECT_EQ(find_preset(""), nullptr);
    // "custom" is an id that palette_for_theme handles itself, so it must not also be the id of a
    // preset.
    EXPECT_EQ(find_preset("custom"), nullptr);
}

// The palette an id should resolve to: one of the saved themes (by position), the custom palette, or a preset.
enum class Source { Saved, Custom, Preset };

// One row of the table below. The source decides which of the last two fields is read, so
// preset_id may be null in rows that expect a saved or custom palette.
struct PaletteForThemeCase {
    const char* name;
    const char* id;
    bool has_custom;
    Source source;
    int saved_index;        // with Source::Saved
    const char* preset_id;  // with Source::Preset
};

// Together the rows fix the order of search: saved themes first, then the custom palette, then
// presets, and the default preset when nothing matches. The names become test names, so they may
// hold only letters, digits and underscores and must differ from each other.
constexpr PaletteForThemeCase PALETTE_FOR_THEME[] = {
    {"a_preset_id_gives_that_preset", "studio", true, Source::Preset, 0, "studio"},
    {"custom_gives_the_stored_custom_palette", "custom", true, Source::Custom, 0, nullptr},
    {"custom_without_a_stored_palette_gives_the_default", "custom", false, Source::Preset, 0, "tolvex"},
    {"a_saved_id_gives_the_saved_palette", "saved-abc", true, Source::Saved, 0, nullptr},
    {"a_saved_theme_shadows_a_preset_of_the_same_id", "synthwave", true, Source::Saved, 1, nullptr},
    {"a_saved_theme_named_custom_shadows_the_custom_palette", "custom", true, Source::Saved, 0, nullptr},
    {"the_first_of_two_saved_themes_with_one_id_wins", "twice", true, Source::Saved, 2, nullptr},
    {"an_id_that_differs_by_case_gives_the_default", "Studio", true, Source::Preset, 0, "tolvex"},
    {"an_empty_id_gives_the_default", "", true, Source::Preset, 0, "tolvex"},
    {"a_deleted_saved_theme_gives_the_default", "saved-gone", true, Source::Preset, 0, "tolvex"},
};

class PaletteForTheme : public testing::TestWithParam<PaletteForThemeCase> {};

TEST_P(PaletteForTheme, picks_the_first_match) {
    const PaletteForThemeCase& c = GetParam();
    // The accent is the one field that differs between the candidates, so the accent printed on
    // failure tells which palette was picked.
    auto palette_with_accent = [](const char* accent) {
        Palette palette = sample_palette();
        palette.accent = accent;
        return palette;
    };
    // One row needs a saved theme whose id is "custom", but in the other rows such a theme would
    // hide the custom palette they test. The row is recognised by its name: without "named_custom"
    // in it, the first saved id would stay "saved-abc" and the lookup would give the custom
    // palette instead.
    const bool custom_is_shadowed = std::string(c.name).find("named_custom") != std::string::npos;
    const std::vector<Saved> saved{
        {custom_is_shadowed ? "custom" : "saved-abc", "Mine", palette_with_accent("#000001")},
        {"synthwave", "Not the preset", palette_with_accent("#000002")},
        {"twice", "First", palette_with_accent("#000003")},
        {"twice", "Second", palette_with_accent("#000004")}};
    const Palette custom = palette_with_accent("#0000ff");
    const std::optional<Palette> stored = c.has_custom ? std::optional<Palette>(custom) : std::nullopt;

    const Palette got = palette_for_theme(c.id, stored, saved);

    // For the id "twice" the index is 2, so the wanted accent is "#000003" and a search that took
    // the last match would give "#000004". In the preset branch the result of find_preset is
    // dereferenced, so a row's preset_id must be a built-in id.
    const Palette want = c.source == Source::Saved    ? saved[static_cast<std::size_t>(c.saved_index)].palette
                         : c.source == Source::Custom ? custom
                                                      : preset_palette(*find_preset(c.preset_id));
    EXPECT_TRUE(palette_eq(got, want)) << "got accent " << got.accent;
}

INSTANTIATE_TEST_SUITE_P(ThemeResolution, PaletteForTheme, testing::ValuesIn(PALETTE_FOR_THEME),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThemeResolution, a_stored_custom_palette_keeps_its_background_image) {
    const Palette got = palette_for_theme("custom", sample_palette(), {});
    ASSERT_TRUE(got.backdrop.has_value());
    EXPECT_EQ(got.backdrop->image, "0123456789ab.png");
    EXPECT_EQ(got.backdrop->opacity, 0.5f);
}

// The default id is decided before the saved themes are searched, unlike a preset id such as
// "synthwave", which a saved theme may take over.
TEST(ThemeResolution, the_default_id_leaves_the_default_theme_alone_whatever_shadows_it) {
    const std::vector<Saved> saved{{"tolvex", "Shadow", sample_palette()}};
    // The shadowing theme and the custom palette both have glow and a backdrop, so deriving from
    // either of them would break the checks below.
    for (const std::optional<Palette>& custom : {std::optional<Palette>{}, std::optional<Palette>{sample_palette()}}) {
        const ResolvedTheme theme = resolve_theme("tolvex", custom, saved);
        EXPECT_TRUE(theme.vars.empty());
        EXPECT_FALSE(theme.backdrop.has_value());
        EXPECT_EQ(theme.radii(), (CornerRadii{12.0f, 8.0f, 18.0f, 24.0f}));
        EXPECT_FALSE(theme.glow);
    }
}

// Both ids stand for the same palette here, but the results differ: "tolvex" gives an empty map,
// while "custom" gives a full set of derived variables. Code that tells the untouched default
// theme by its empty map depends on this.
TEST(ThemeResolution, custom_without_a_palette_derives_the_default_preset_instead_of_leaving_it_alone) {
    const ResolvedTheme theme = resolve_theme("custom", std::nullopt, {});
    EXPECT_EQ(theme.vars.size(), DERIVED_VARIABLES.size());
    EXPECT_EQ(theme, derive_theme_colors(preset_palette(DEFAULT_PRESET)));
}

struct RadiiCase {
    const char* id;
    CornerRadii radii;
    bool glow;
};

// The default id is left out because its map is empty and the size check below would fail. The
// last row shows that an unknown id takes the default preset's corners and glow, yet is derived
// like the others.
constexpr RadiiCase PRESET_RADII[] = {
    {"heavy-metal", {4, 3, 6, 8}, true},       {"vitrane-aero", {18, 13, 24, 30}, true},
    {"synthwave", {12, 8, 18, 24}, true},      {"late-night-jazz", {12, 8, 18, 24}, false},
    {"vinyl-cafe", {12, 8, 18, 24}, false},    {"evergreen", {12, 8, 18, 24}, false},
    {"bubblegum", {18, 13, 24, 30}, true},     {"studio", {4, 3, 6, 8}, false},
    {"no-such-theme", {12, 8, 18, 24}, false},
};

class ResolveRadii : public testing::TestWithParam<RadiiCase> {};

// No custom palette or saved themes are passed, so each id can only reach a preset or the default.
// The size check shows that every row went through deriving, the unknown id included.
TEST_P(ResolveRadii, come_from_the_corners_and_glow_from_the_palette) {
    const ResolvedTheme theme = resolve_theme(GetParam().id, std::nullopt, {});
    EXPECT_EQ(theme.radii(), GetParam().radii);
    EXPECT_EQ(theme.glow, GetParam().glow);
    EXPECT_FALSE(theme.backdrop.has_value());
    EXPECT_EQ(theme.vars.size(), DERIVED_VARIABLES.size());
}

INSTANTIATE_TEST_SUITE_P(ThemeResolution, ResolveRadii, testing::ValuesIn(PRESET_RADII), [](const auto& info) {
    std::string name = info.param.id;
    // Test names may not contain hyphens, so "heavy-metal" becomes "heavy_metal".
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// The saved palette differs from the preset in its corners and its backdrop, so the last checks
// would fail if the built-in synthwave had been used.
TEST(ThemeResolution, a_saved_theme_with_a_preset_id_is_derived_from_the_saved_palette) {
    const std::vector<Saved> saved{{"synthwave", "Mine", sample_palette()}};
    const ResolvedTheme theme = resolve_theme("synthwave", std::nullopt, saved);
    EXPECT_EQ(theme, derive_theme_colors(sample_palette()));
    EXPECT_EQ(theme.radii(), corner_radii(Corners::Round));
    ASSERT_TRUE(theme.backdrop.has_value());
    EXPECT_EQ(theme.backdrop->image, "0123456789ab.png");
}

TEST(ThemeVarLookup, takes_the_themes_own_value_then_the_default_then_transparent) {
    const ResolvedTheme theme = resolve_theme("heavy-metal", std::nullopt, {});
    const ColourPair own = theme_var_lookup(theme, "background", Appearance::System);
    // The map's at() throws if the variable was not derived, so this line also proves that
    // "background" is one of the theme's own.
    EXPECT_EQ(own, theme.vars.at("background"));
    const ColourPair kept = theme_var_lookup(theme, "spotify", Appearance::System);
    // This variable is not among the derived ones, so a theme keeps the default theme's colour for
    // it.
    EXPECT_EQ(kept, *default_theme()->lookup("spotify"));
    const ColourPair missing = theme_var_lookup(theme, "no-such-variable", Appearance::System);
    // An unknown name is no error: both sides come back transparent, so a misspelt variable paints
    // nothing.
    EXPECT_EQ(missing, (ColourPair{HSLA_TRANSPARENT, HSLA_TRANSPARENT}));
    // The default id's empty map falls through to the default theme for everything.
    EXPECT_EQ(theme_var_lookup(resolve_theme("tolvex", std::nullopt, {}), "primary", Appearance::System),
              *default_theme()->lookup("primary"));
}

// A fixed appearance copies one side of the pair into both, so whoever uses the pair gets the same
// colour whichever side is read. System keeps the two sides apart.
TEST(ThemeVarLookup, a_fixed_appearance_gives_the_same_colour_twice) {
    const ResolvedTheme theme;
    const ColourPair both = *default_theme()->lookup("background");
    EXPECT_EQ(theme_var_lookup(theme, "background", Appearance::Light), (ColourPair{both.light, both.light}));
    EXPECT_EQ(theme_var_lookup(theme, "background", Appearance::Dark), (ColourPair{both.dark, both.dark}));
    EXPECT_EQ(theme_var_lookup(theme, "background", Appearance::System), both);
    // A number outside the enum, such as one from a damaged setting, is treated like System.
    EXPECT_EQ(theme_var_lookup(theme, "background", static_cast<Appearance>(9)), both);
}

TEST(PaletteEq, compares_stored_texts_and_numbers_not_parsed_colours) {
    const Palette base = sample_palette();
    EXPECT_TRUE(palette_eq(base, sample_palette()));

    Palette upper = base;
    // This is the same colour in capitals. It counts as a change because the texts are compared
    // and not the colours they stand for.
    upper.accent = "#0EA5E9";
    EXPECT_FALSE(palette_eq(base, upper));
    Palette no_hash = base;
    // The missing hash sign makes a different text in the same way.
    no_hash.gradient[2] = "333333";
    EXPECT_FALSE(palette_eq(base, no_hash));

    Palette zero = base;
    zero.tint = 0.0f;
    Palette negative_zero = base;
    negative_zero.tint = -0.0f;
    // The two zeros differ in their bits but compare equal as floats, so comparing the bytes of
    // two palettes would not do.
    EXPECT_TRUE(palette_eq(zero, negative_zero));

    Palette nan = base;
    nan.tint = std::numeric_limits<float>::quiet_NaN();
    // NaN is not equal to itself, so a palette with a NaN tint always looks changed, even against
    // its own copy.
    EXPECT_FALSE(palette_eq(nan, nan));

    Palette without_image = base;
    without_image.backdrop.reset();
    // Each copy from here on differs from the base in a single field, so a comparison that skipped
    // that field would fail on its own line.
    EXPECT_FALSE(palette_eq(base, without_image));
    Palette other_opacity = base;
    other_opacity.backdrop->opacity = 0.35f;
    EXPECT_FALSE(palette_eq(base, other_opacity));
    Palette other_corners = base;
    other_corners.corners = Corners::Soft;
    EXPECT_FALSE(palette_eq(base, other_corners));
    Palette other_glow = base;
    other_glow.glow = false;
    EXPECT_FALSE(palette_eq(base, other_glow));
}

TEST(SavedThemesEq, compares_lists_position_by_position) {
    const std::vector<Saved> none;
    EXPECT_TRUE(saved_themes_eq(none, none));
    const std::vector<Saved> one{{"saved-1", "One", sample_palette()}};
    EXPECT_FALSE(saved_themes_eq(one, none));
    EXPECT_TRUE(saved_themes_eq(one, std::vector<Saved>{{"saved-1", "One", sample_palette()}}));
    std::vector<Saved> retinted = one;
    // The lists have equal length and equal ids here, so only a comparison that goes down into the
    // palettes sees the step from 0.8 to 0.81.
    retinted[0].palette.tint = 0.81f;
    EXPECT_FALSE(saved_themes_eq(one, retinted));
    std::vector<Saved> renamed = one;
    renamed[0].name = "Two";
    EXPECT_FALSE(saved_themes_eq(one, renamed));
    const std::vector<Saved> two{{"a", "A", Palette{}}, {"b", "B", Palette{}}};
    const std::vector<Saved> swapped{{"b", "B", Palette{}}, {"a", "A", Palette{}}};
    // Both lists hold the same two themes, so a change of order alone counts as a change.
    EXPECT_FALSE(saved_themes_eq(two, swapped));
}

}  // namespace
}  // namespace tolvex::themes
