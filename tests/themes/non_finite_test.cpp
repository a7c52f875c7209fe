// No public function of the theme model gives a number that is not finite, whatever it is handed:
// every combination of the awkward floats (NaN, infinities, signed zeros, the tiniest and the largest
// values) goes through each of them.

#include "themes/colour.h"
#include "themes/contrast.h"
#include "themes/derive_theme_colors.h"
#include "themes/hex_colour.h"
#include "themes/oklab_mix.h"
#include "themes/surface_family.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace tolvex::themes {
namespace {

// Negative zero earns its place beside zero because the two compare equal yet differ in sign,
// which shows up in divisions and in printed text.
constexpr std::array<float, 10> AWKWARD{
    std::numeric_limits<float>::quiet_NaN(),
    std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(),
    0.0f,
    -0.0f,
    std::numeric_limits<float>::denorm_min(),
    0.5f,
    1.0f,
    std::numeric_limits<float>::max(),
    -std::numeric_limits<float>::max(),
};

bool finite(Hsla c) {
    return std::isfinite(c.h) && std::isfinite(c.s) && std::isfinite(c.l) && std::isfinite(c.a);
}

// Negative zero passes, since -0.0f >= 0.0f is true, and NaN fails both comparisons even without
// the finite check.
bool unit(float v) {
    return std::isfinite(v) && v >= 0.0f && v <= 1.0f;
}

// Ten values in four channels give 10 x 10 x 10 x 10 = 10,000 colours, so a loop nested inside a
// walk over them multiplies quickly.
std::vector<Hsla> awkward_colours() {
    std::vector<Hsla> colours;
    for (float h : AWKWARD)
        for (float s : AWKWARD)
            for (float l : AWKWARD)
                for (float a : AWKWARD)
                    colours.push_back({h, s, l, a});
    return colours;
}

TEST(NonFinite, colour_conversions_stay_finite_and_in_range) {
    for (const Hsla c : awkward_colours()) {
        const Hsla clean = sanitize_colour(c);
        // Hue is only held to being finite, while the other three channels must also lie in 0 to
        // 1.
        ASSERT_TRUE(finite(clean) && unit(clean.s) && unit(clean.l) && unit(clean.a));
        const Rgba rgba = to_rgba(c);
        ASSERT_TRUE(unit(rgba.r) && unit(rgba.g) && unit(rgba.b) && unit(rgba.a));
        // The raw numbers go in as red, green, blue and alpha, so to_hsla meets the awkward values
        // itself and not the tidy output of to_rgba.
        const Hsla back = to_hsla(Rgba{c.h, c.s, c.l, c.a});
        ASSERT_TRUE(finite(back) && unit(back.s) && unit(back.l) && unit(back.a));
        std::string const text = hex_colour_text(c);
        // Seven characters are "#rrggbb", and nine add two digits of alpha.
        ASSERT_TRUE(text.size() == 7 || text.size() == 9);
        ASSERT_TRUE(unit(relative_luminance(c)));
    }
}

TEST(NonFinite, contrast_and_mixing_stay_finite) {
    const std::vector<Hsla> colours = awkward_colours();
    const Hsla others[] = {HSLA_WHITE, HSLA_BLACK, HSLA_TRANSPARENT, FALLBACK_COLOUR};
    for (const Hsla c : colours) {
        for (const Hsla other : others) {
            const float ratio = contrast_ratio(c, other);
            // The largest contrast ratio is white on black, (1 + 0.05) / (0 + 0.05) = 21, and the
            // extra 0.0001 allows for float rounding.
            ASSERT_TRUE(std::isfinite(ratio) && ratio >= 1.0f && ratio <= 21.0001f);
            for (const float share : AWKWARD) {
                // Both argument orders are tried because the awkward colour may do harm on either
                // side. ASSERT stops the test at the first bad result, which matters with 1.6
                // million calls here.
                ASSERT_TRUE(finite(mix_oklab(c, other, share)));
                ASSERT_TRUE(finite(mix_oklab(other, c, share)));
                ASSERT_TRUE(finite(ensure_contrast(c, other, share)));
                ASSERT_TRUE(finite(ensure_contrast(other, c, share)));
            }
        }
        ASSERT_TRUE(finite(on_colour(c)));
    }
}

TEST(NonFinite, surface_families_stay_finite) {
    for (float h : AWKWARD) {
        for (float l : AWKWARD) {
            // Hue and lightness alone vary, so this makes 100 families with saturation 0.5 and
            // full alpha.
            const SurfaceFamily f = surface_family({h, 0.5f, l, 1.0f});
            for (const Hsla c : {f.background, f.card, f.popover, f.secondary, f.muted, f.border, f.input, f.sidebar,
                                 f.sidebar_accent, f.sidebar_border, f.player, f.foreground, f.secondary_foreground,
                                 f.muted_foreground, f.sidebar_foreground})
                ASSERT_TRUE(finite(c));
        }
    }
}

TEST(NonFinite, derived_themes_stay_finite) {
    for (float tint : AWKWARD) {
        for (float opacity : AWKWARD) {
            Palette palette;
            palette.tint = tint;
            palette.backdrop = Backdrop{"0123456789ab.png", opacity};
            const ResolvedTheme theme = derive_theme_colors(palette);
            for (const auto& [name, pair] : theme.vars)
                ASSERT_TRUE(finite(pair.light) && finite(pair.dark)) << name << " tint " << tint;
            // The opacity goes in as NaN, infinite or huge and must still come out between 0 and
            // 1.
            ASSERT_TRUE(unit(theme.backdrop->opacity));
            for (float radius : {theme.radius, theme.radius_sm, theme.radius_lg, theme.radius_xl})
                ASSERT_TRUE(std::isfinite(radius));
        }
    }
}

}  // namespace
}  // namespace tolvex::themes
