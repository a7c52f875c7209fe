// The derivation of a theme's colour variables from a palette, step by step.

#include "themes/derive_theme_colors.h"

#include "themes/contrast.h"
#include "themes/default_theme.h"
#include "themes/hex_colour.h"
#include "themes/oklab_mix.h"
#include "themes/surface_family.h"

#include <algorithm>
#include <cmath>

namespace tolvex::themes {

namespace {

constexpr float DEFAULT_TINT = 0.3f;
constexpr float TINT_EXPONENT = 1.6f;
// The neutral greys that a tint of 0 leaves the light and the dark backgrounds at.
constexpr Hsla LIGHT_GREY{0.0f, 0.0f, 0.972f, 1.0f};
constexpr Hsla DARK_GREY{0.0f, 0.0f, 0.045f, 1.0f};
// Used when the default theme lacks "destructive"; the same values as the built-in text.
constexpr std::string_view DESTRUCTIVE_LIGHT = "#e11d48";
constexpr std::string_view DESTRUCTIVE_DARK = "#fb7185";

constexpr float PRIMARY_CONTRAST = 3.2f;
constexpr float DARK_PRIMARY_CONTRAST = 6.0f;
constexpr float TEXT_CONTRAST = 7.0f;
// The contrast of normal text under the common accessibility guideline (level AA).
constexpr float READABLE_CONTRAST = 4.5f;

// The colours of a palette, parsed.
struct PaletteColours {
    Hsla accent;
    Hsla from;
    Hsla via;
    Hsla to;
    Hsla surface;
};

Hsla with_lightness(Hsla colour, float lightness) {
    colour.l = lightness;
    return colour;
}

Hsla with_alpha_scaled(Hsla colour, float factor) {
    colour.a *= factor;
    return colour;
}

// Step 2: the tint, clamped, eased so that small tints stay subtle.
float eased_tint(float tint) {
    const float clamped = std::isnan(tint) ? DEFAULT_TINT : std::clamp(tint, 0.0f, 1.0f);
    return std::pow(clamped, TINT_EXPONENT);
}

// Step 6: on a dark background the accent is first brightened (a near-grey one further than a
// saturated one) and must reach a higher contrast.
Hsla dark_primary(Hsla accent, Hsla dark_background) {
    if (!counts_as_dark(dark_background))
        return ensure_contrast(accent, dark_background, PRIMARY_CONTRAST);
    const float floor = accent.s < 0.12f ? 0.9f : 0.7f;
    const Hsla brightened{accent.h, std::clamp(0.92f * accent.s, 0.0f, 1.0f), std::min(1.0f, std::max(accent.l, floor)),
                          accent.a};
    return ensure_contrast(brightened, dark_background, DARK_PRIMARY_CONTRAST);
}

// Step 8: gradient colours in the dark are lighter by 0.05, but not beyond 0.8.
Hsla dark_gradient(Hsla colour) {
    colour.l = std::clamp(std::max(colour.l, std::min(colour.l + 0.05f, 0.8f)), 0.0f, 1.0f);
    return colour;
}

std::optional<Backdrop> copied_backdrop(const std::optional<Backdrop>& backdrop) {
    if (!backdrop)
        return std::nullopt;
    Backdrop copy = *backdrop;
    copy.opacity = std::isnan(copy.opacity) ? DEFAULT_BACKDROP_OPACITY : std::clamp(copy.opacity, 0.0f, 1.0f);
    return copy;
}

}  // namespace

Hsla on_colour(Hsla fill_colour) {
    const Hsla fill = sanitize_colour(fill_colour);
    const Hsla candidate{std::clamp(fill.h, 0.0f, 1.0f), std::clamp(0.5f * fill.s, 0.0f, 1.0f), 0.09f, 1.0f};
    return contrast_ratio(fill, HSLA_WHITE) < contrast_ratio(fill, candidate) ? candidate : HSLA_WHITE;
}

namespace {

// Everything the variable table reads: the two surface families, the primaries, the gradients in
// both appearances, the accent backgrounds, the gradient middles and the default destructive pair.
struct DerivationInputs {
    PaletteColours colours;
    SurfaceFamily light;
    SurfaceFamily dark;
    Hsla primary_light;
    Hsla primary_dark;
    Hsla from_dark;
    Hsla via_dark;
    Hsla to_dark;
    Hsla accent_light;
    Hsla accent_dark;
    Hsla middle_light;
    Hsla middle_dark;
    ColourPair destructive;
};

// Steps 1 to 11.
DerivationInputs derive_inputs(const Palette& palette) {
    DerivationInputs in{};
    // 1. The palette's colours; a text that does not read becomes #7c3aed.
    in.colours = PaletteColours{
        parse_hex_colour_or_fallback(palette.accent), parse_hex_colour_or_fallback(palette.gradient[0]),
        parse_hex_colour_or_fallback(palette.gradient[1]), parse_hex_colour_or_fallback(palette.gradient[2]),
        parse_hex_colour_or_fallback(palette.surface)};
    const PaletteColours& c = in.colours;
    // 2-3. The bases: the neutral greys tinted towards the surface colour.
    const float t = eased_tint(palette.tint);
    const Hsla light_base = mix_oklab(c.surface, LIGHT_GREY, t);
    const Hsla dark_base = mix_oklab(c.surface, DARK_GREY, t);
    // 4. One surface family per appearance.
    in.light = surface_family(light_base);
    in.dark = surface_family(dark_base);
    // 5-6. The primaries.
    in.primary_light = ensure_contrast(c.accent, in.light.background, PRIMARY_CONTRAST);
    in.primary_dark = dark_primary(c.accent, in.dark.background);
    // 8. The gradient in the dark (7, the on-colour rule, is applied in the table).
    in.from_dark = dark_gradient(c.from);
    in.via_dark = dark_gradient(c.via);
    in.to_dark = dark_gradient(c.to);
    // 9. Accent backgrounds: a little of the primary in the background (light) or the card (dark).
    in.accent_light = mix_oklab(in.primary_light, in.light.background, 0.14f);
    in.accent_dark = mix_oklab(in.primary_dark, in.dark.card, 0.17f);
    // 10. The middle of each gradient, for the text laid over it.
    in.middle_light = mix_oklab(c.via, c.from, 0.5f);
    in.middle_dark = mix_oklab(in.via_dark, in.from_dark, 0.5f);
    // 11. The default destructive pair.
    in.destructive = default_theme()
                         ->lookup("destructive")
                         .value_or(ColourPair{parse_hex_colour_or_fallback(DESTRUCTIVE_LIGHT),
                                              parse_hex_colour_or_fallback(DESTRUCTIVE_DARK)});
    return in;
}

// Step 12: the 39 variables.
ThemeVars variable_table(const DerivationInputs& in) {
    const SurfaceFamily& L = in.light;
    const SurfaceFamily& D = in.dark;
    const Hsla& pl = in.primary_light;
    const Hsla& pd = in.primary_dark;
    const PaletteColours& c = in.colours;

    ThemeVars vars;
    auto set = [&vars](std::string_view name, Hsla light, Hsla dark) {
        vars.insert_or_assign(std::string(name), ColourPair{light, dark});
    };
    auto readable = [](Hsla text, Hsla background, float target) { return ensure_contrast(text, background, target); };
    set("background", L.background, D.background);
    set("foreground", L.foreground, D.foreground);
    set("card", L.card, D.card);
    set("card-foreground", readable(L.foreground, L.card, TEXT_CONTRAST),
        readable(D.foreground, D.card, TEXT_CONTRAST));
    set("popover", L.popover, D.popover);
    set("popover-foreground", readable(L.foreground, L.popover, TEXT_CONTRAST),
        readable(D.foreground, D.popover, TEXT_CONTRAST));
    set("primary", pl, pd);
    set("primary-foreground", on_colour(pl), on_colour(pd));
    set("secondary", L.secondary, D.secondary);
    set("secondary-foreground", L.secondary_foreground, D.secondary_foreground);
    set("muted", L.muted, D.muted);
    set("muted-foreground", L.muted_foreground, D.muted_foreground);
    set("accent", in.accent_light, in.accent_dark);
    set("accent-foreground", readable(pl, in.accent_light, READABLE_CONTRAST),
        readable(pd, in.accent_dark, READABLE_CONTRAST));
    set("border", L.border, D.border);
    set("input", L.input, D.input);
    set("ring", pl, pd);
    set("chart-1", pl, pd);
    set("chart-2", c.via, in.via_dark);
    set("sidebar", L.sidebar, D.sidebar);
    set("sidebar-foreground", L.sidebar_foreground, D.sidebar_foreground);
    set("sidebar-primary", pl, pd);
    set("sidebar-primary-foreground", on_colour(pl), on_colour(pd));
    set("sidebar-accent", L.sidebar_accent, D.sidebar_accent);
    set("sidebar-accent-foreground", L.foreground, D.foreground);
    set("sidebar-border", L.sidebar_border, D.sidebar_border);
    set("sidebar-ring", pl, pd);
    set("brand-from", c.from, in.from_dark);
    set("brand-via", c.via, in.via_dark);
    set("brand-to", c.to, in.to_dark);
    set("brand-foreground", on_colour(in.middle_light), on_colour(in.middle_dark));
    set("glow", with_lightness(c.from, std::min(1.0f, std::max(c.from.l, 0.7f))), in.from_dark);
    set("player", L.player, D.player);
    set("player-foreground", readable(L.foreground, L.player, TEXT_CONTRAST),
        readable(D.foreground, D.player, TEXT_CONTRAST));
    set("hover", with_alpha_scaled(L.foreground, 0.06f), with_alpha_scaled(D.foreground, 0.07f));
    set("pressed", with_alpha_scaled(L.foreground, 0.11f), with_alpha_scaled(D.foreground, 0.12f));
    set("scrim",
        Hsla{std::clamp(L.background.h, 0.0f, 1.0f), std::clamp(0.3f * L.background.s, 0.0f, 1.0f), 0.04f, 0.4f},
        Hsla{0.0f, 0.0f, 0.0f, 0.65f});
    set("local", pl, pd);
    set("destructive", readable(in.destructive.light, L.popover, READABLE_CONTRAST),
        readable(in.destructive.dark, D.popover, READABLE_CONTRAST));
    return vars;
}

}  // namespace

ResolvedTheme derive_theme_colors(const Palette& palette) {
    ResolvedTheme theme;
    // 1-12. The colour variables.
    theme.vars = variable_table(derive_inputs(palette));
    // 13. Radii, glow and the background image.
    theme.set_radii(corner_radii(palette.corners));
    theme.glow = palette.glow;
    theme.backdrop = copied_backdrop(palette.backdrop);
    return theme;
}

}  // namespace tolvex::themes
