// Luminance, contrast, the contrast adjustment, the move that sets a colour apart from its surfaces, the
// Oklab mix and the surface family: the rules that every derived colour rests on, at their edges.

#include "themes/contrast.h"

#include "themes/hex_colour.h"
#include "themes/oklab_mix.h"
#include "themes/surface_family.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace tolvex::themes {
namespace {

constexpr float CONTRAST_NAN = std::numeric_limits<float>::quiet_NaN();
constexpr float CONTRAST_INF = std::numeric_limits<float>::infinity();

Hsla grey(float lightness) {
    return Hsla{0.0f, 0.0f, lightness, 1.0f};
}

bool contrast_is_finite(Hsla c) {
    return std::isfinite(c.h) && std::isfinite(c.s) && std::isfinite(c.l) && std::isfinite(c.a);
}

TEST(Contrast, white_on_black_is_21_and_the_ratio_is_symmetric) {
    EXPECT_FLOAT_EQ(relative_luminance(HSLA_WHITE), 1.0f);
    EXPECT_FLOAT_EQ(relative_luminance(HSLA_BLACK), 0.0f);
    EXPECT_FLOAT_EQ(contrast_ratio(HSLA_WHITE, HSLA_BLACK), 21.0f);
    EXPECT_FLOAT_EQ(contrast_ratio(HSLA_BLACK, HSLA_WHITE), 21.0f);
    const Hsla violet = FALLBACK_COLOUR;
    EXPECT_FLOAT_EQ(contrast_ratio(violet, grey(0.9f)), contrast_ratio(grey(0.9f), violet));
    EXPECT_FLOAT_EQ(contrast_ratio(violet, violet), 1.0f);
}

TEST(Contrast, luminance_ignores_alpha_and_weights_green_most) {
    EXPECT_FLOAT_EQ(relative_luminance({0, 1, 0.5f, 0.0f}), relative_luminance({0, 1, 0.5f, 1.0f}));
    // Pure red, green and blue give the three weights.
    EXPECT_NEAR(relative_luminance({0.0f, 1, 0.5f, 1}), 0.2126f, 1e-6f);
    EXPECT_NEAR(relative_luminance({1.0f / 3.0f, 1, 0.5f, 1}), 0.7152f, 1e-6f);
    EXPECT_NEAR(relative_luminance({2.0f / 3.0f, 1, 0.5f, 1}), 0.0722f, 1e-6f);
}

TEST(EnsureContrast, a_foreground_that_already_reaches_the_target_comes_back_unchanged) {
    const Hsla text{0.6f, 0.3f, 0.1f, 0.8f};
    EXPECT_EQ(ensure_contrast(text, grey(0.97f), 7.0f), text);
}

TEST(EnsureContrast, lightens_on_a_dark_background_and_changes_only_lightness) {
    const Hsla start{0.2f, 0.5f, 0.3f, 0.9f};
    const Hsla got = ensure_contrast(start, grey(0.05f), 7.0f);
    EXPECT_GT(got.l, start.l);
    EXPECT_EQ(got.h, start.h);
    EXPECT_EQ(got.s, start.s);
    EXPECT_EQ(got.a, start.a);
    EXPECT_GE(contrast_ratio(got, grey(0.05f)), 7.0f);
    // It stops at the first step that reaches the target.
    Hsla one_step_less = got;
    one_step_less.l -= CONTRAST_LIGHTNESS_STEP;
    EXPECT_LT(contrast_ratio(one_step_less, grey(0.05f)), 7.0f);
}

TEST(EnsureContrast, on_a_mid_grey_an_unreachable_target_is_lowered_below_the_better_of_white_and_black) {
    const Hsla background = grey(0.5f);
    const float best = std::max(contrast_ratio(background, HSLA_WHITE), contrast_ratio(background, HSLA_BLACK));
    ASSERT_LT(best, 7.0f);
    // Black reads better on this grey, so the text darkens; it stops as soon as it reaches best - 0.05.
    const Hsla got = ensure_contrast(grey(0.4f), background, 7.0f);
    EXPECT_LT(got.l, 0.4f);
    EXPECT_GE(contrast_ratio(got, background), best - 0.05f);
    EXPECT_LT(contrast_ratio(grey(got.l + CONTRAST_LIGHTNESS_STEP), background), best - 0.05f);
}

TEST(EnsureContrast, crosses_the_whole_lightness_range_when_it_must) {
    // On black, a target of 21 is lowered to 20.95, which only white reaches: fifty steps from 0.
    // Fifty additions of 0.02 land a few units in the last place short of 1, which already reads.
    const Hsla got = ensure_contrast(grey(0.0f), HSLA_BLACK, 21.0f);
    EXPECT_NEAR(got.l, 1.0f, 1e-5f);
    EXPECT_GE(contrast_ratio(got, HSLA_BLACK), 20.95f);
    // On white the same happens downwards.
    EXPECT_NEAR(ensure_contrast(grey(1.0f), HSLA_WHITE, 21.0f).l, 0.0f, 1e-5f);
}

TEST(EnsureContrast, a_target_that_is_not_a_number_asks_for_nothing) {
    const Hsla text = grey(0.5f);
    EXPECT_EQ(ensure_contrast(text, grey(0.5f), CONTRAST_NAN), text);
    EXPECT_TRUE(contrast_is_finite(ensure_contrast(text, grey(0.5f), CONTRAST_INF)));
    EXPECT_EQ(ensure_contrast(text, grey(0.5f), -CONTRAST_INF), text);
    EXPECT_TRUE(contrast_is_finite(ensure_contrast({CONTRAST_NAN, CONTRAST_INF, -CONTRAST_INF, CONTRAST_NAN},
                                                   {CONTRAST_INF, CONTRAST_NAN, 0.2f, 1}, 4.5f)));
}

TEST(StandApart, a_colour_already_apart_comes_back_unchanged_and_one_too_near_moves_only_its_lightness) {
    const Hsla surfaces[] = {grey(0.05f), grey(0.08f)};
    EXPECT_EQ(stand_apart(grey(0.6f), surfaces, CLEARLY_APART, true), grey(0.6f));
    const Hsla violet{0.75f, 0.6f, 0.1f, 0.5f};
    const Hsla got = stand_apart(violet, surfaces, CLEARLY_APART, true);
    EXPECT_TRUE(stands_apart(got, surfaces, CLEARLY_APART));
    EXPECT_GT(got.l, violet.l);
    EXPECT_EQ(got.h, violet.h);
    EXPECT_EQ(got.s, violet.s);
    EXPECT_EQ(got.a, violet.a);
    // The least move: one step less is still too near.
    Hsla one_less = got;
    one_less.l -= APART_LIGHTNESS_STEP;
    EXPECT_FALSE(stands_apart(one_less, surfaces, CLEARLY_APART));
    // Darker when asked to be.
    const Hsla light_surfaces[] = {grey(0.97f), grey(1.0f)};
    EXPECT_LT(stand_apart(grey(0.95f), light_surfaces, CLEARLY_APART, false).l, 0.95f);
}

TEST(StandApart, takes_the_other_way_when_the_first_ends_short_and_the_better_end_when_neither_reaches) {
    // On white, "lighter" cannot get away: the colour goes darker instead.
    const Hsla white[] = {HSLA_WHITE};
    const Hsla got = stand_apart(grey(0.97f), white, CLEARLY_APART, true);
    EXPECT_TRUE(stands_apart(got, white, CLEARLY_APART));
    EXPECT_LT(got.l, 0.97f);
    // Black, white and a mid grey among the surfaces: no grey is 0.6 from all three, so neither way reaches
    // the distance, and the end that lies further from its nearest surface comes back.
    const Hsla all[] = {HSLA_BLACK, HSLA_WHITE, grey(0.5f)};
    const Hsla neither = stand_apart(grey(0.5f), all, 0.6f, true);
    EXPECT_FALSE(stands_apart(neither, all, 0.6f));
    EXPECT_TRUE(contrast_is_finite(neither));
    // A distance that is not a number asks for nothing; no surfaces, nothing to be apart from.
    EXPECT_EQ(stand_apart(grey(0.5f), white, CONTRAST_NAN, true), grey(0.5f));
    EXPECT_EQ(stand_apart(grey(0.5f), {}, CLEARLY_APART, true), grey(0.5f));
}

TEST(MixOklab, shares_of_zero_and_one_give_the_other_or_the_same_colour) {
    const Hsla a = parse_hex_colour_or_fallback("#0ea5e9");
    const Hsla b = parse_hex_colour_or_fallback("#f43f5e");
    EXPECT_EQ(hex_colour_text(mix_oklab(a, b, 1.0f)), "#0EA5E9");
    EXPECT_EQ(hex_colour_text(mix_oklab(a, b, 0.0f)), "#F43F5E");
    // Shares outside 0..1 are clamped; a share that is not a number counts as 0.
    EXPECT_EQ(mix_oklab(a, b, 2.0f), mix_oklab(a, b, 1.0f));
    EXPECT_EQ(mix_oklab(a, b, -1.0f), mix_oklab(a, b, 0.0f));
    EXPECT_EQ(mix_oklab(a, b, CONTRAST_NAN), mix_oklab(a, b, 0.0f));
}

TEST(MixOklab, black_and_white_meet_at_oklab_middle_grey) {
    // Oklab lightness 0.5 is linear luminance 0.125, sRGB about 0.389: darker than the RGB halfway point.
    const Hsla middle = mix_oklab(HSLA_WHITE, HSLA_BLACK, 0.5f);
    EXPECT_NEAR(middle.l, 0.3885f, 0.001f);
    EXPECT_NEAR(middle.s, 0.0f, 0.001f);
}

TEST(MixOklab, alpha_weights_the_mix_and_zero_total_alpha_is_transparent) {
    const Hsla clear_red{0.0f, 1.0f, 0.5f, 0.0f};
    EXPECT_EQ(mix_oklab(clear_red, HSLA_BLACK, 1.0f), HSLA_TRANSPARENT);
    // A transparent colour contributes nothing: the result is the other colour, half as opaque.
    const Hsla half = mix_oklab(clear_red, parse_hex_colour_or_fallback("#0ea5e9"), 0.5f);
    EXPECT_EQ(hex_colour_text(half), "#0EA5E980");
}

TEST(MixOklab, stays_finite_for_any_input) {
    EXPECT_TRUE(contrast_is_finite(mix_oklab({CONTRAST_NAN, CONTRAST_NAN, CONTRAST_NAN, CONTRAST_NAN},
                                             {CONTRAST_INF, -CONTRAST_INF, CONTRAST_INF, CONTRAST_INF}, CONTRAST_INF)));
    EXPECT_TRUE(contrast_is_finite(mix_oklab({3e38f, 3e38f, -3e38f, 3e38f}, HSLA_WHITE, -CONTRAST_INF)));
}

TEST(SurfaceFamily, steps_a_light_base_darker_and_a_dark_base_lighter) {
    const Hsla light{0.7f, 0.5f, 0.9f, 1.0f};
    ASSERT_FALSE(counts_as_dark(light));
    const SurfaceFamily lf = surface_family(light);
    EXPECT_EQ(lf.background, light);
    EXPECT_FLOAT_EQ(lf.card.l, 0.923f);
    EXPECT_FLOAT_EQ(lf.input.l, 0.8f);
    EXPECT_EQ(lf.border.h, light.h);
    EXPECT_GE(contrast_ratio(lf.foreground, light), 7.0f);

    const Hsla dark{0.7f, 0.5f, 0.1f, 1.0f};
    ASSERT_TRUE(counts_as_dark(dark));
    const SurfaceFamily df = surface_family(dark);
    EXPECT_FLOAT_EQ(df.popover.l, 0.15f);
    EXPECT_FLOAT_EQ(df.input.l, 0.245f);
    // The foreground starts at 0.96 with 40 % of the base's saturation.
    EXPECT_FLOAT_EQ(df.foreground.l, 0.96f);
    EXPECT_FLOAT_EQ(df.foreground.s, 0.2f);
}

TEST(SurfaceFamily, clamps_offsets_at_the_ends_of_lightness) {
    const SurfaceFamily white = surface_family(HSLA_WHITE);
    EXPECT_EQ(white.card.l, 1.0f);
    EXPECT_FLOAT_EQ(white.input.l, 0.9f);
    const SurfaceFamily black = surface_family(HSLA_BLACK);
    EXPECT_FLOAT_EQ(black.card.l, 0.03f);
    EXPECT_EQ(black.foreground, grey(0.96f));
}

TEST(SurfaceFamily, muted_text_is_weaker_than_the_foreground_but_stays_readable) {
    for (const Hsla base : {grey(0.97f), grey(0.05f), parse_hex_colour_or_fallback("#1e3a8a")}) {
        const SurfaceFamily f = surface_family(base);
        const float full = contrast_ratio(f.foreground, base);
        const float muted = contrast_ratio(f.muted_foreground, base);
        EXPECT_LE(muted, full);
        EXPECT_GE(muted, std::min(0.75f * full, 4.8f) - 1e-4f);
    }
}

TEST(SurfaceFamily, stays_finite_for_a_colour_that_is_not_a_number) {
    const SurfaceFamily f = surface_family({CONTRAST_NAN, CONTRAST_NAN, CONTRAST_NAN, CONTRAST_NAN});
    EXPECT_EQ(f, surface_family(FALLBACK_COLOUR));
    const SurfaceFamily g = surface_family({CONTRAST_INF, CONTRAST_INF, CONTRAST_INF, CONTRAST_INF});
    for (Hsla c : {g.background, g.card, g.foreground, g.muted_foreground, g.sidebar_foreground})
        EXPECT_TRUE(contrast_is_finite(c));
}

}  // namespace
}  // namespace tolvex::themes
