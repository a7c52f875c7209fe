/*
 * Looks up colour variables and the control radius in the current theme, with a substitute for
 * each missing one. Tokens that a palette may leave out go through named_or, which tries the token
 * and then hands the fallback name to theme_fixed_color. That function ends the chain with
 * transparent, so a lookup yields a colour even when both names are missing.
 */
#include "kit/controls/theme_colors.h"

#include "framework/ui/theme/theme_state.h"

namespace tolvex::kit {

namespace fw = framework;

namespace {

// With "hover" missing the result is "accent"; with both missing it is transparent.
ThemeColor named_or(std::string_view name, std::string_view fallback) {
    if (auto found = fw::ui::theme_colour(name))
        return *found;
    return theme_fixed_color(fallback);
}

}  // namespace

ThemeColor theme_fixed_color(std::string_view name) {
    return fw::ui::theme_colour(name).value_or(ThemeColor::same(fw::ui::TRANSPARENT));
}

ThemeColor theme_success_color() {
    return named_or("success", "primary");
}
ThemeColor theme_glow_color() {
    return named_or("glow", "primary");
}
ThemeColor theme_hover_color() {
    return named_or("hover", "accent");
}
ThemeColor theme_pressed_color() {
    return named_or("pressed", "accent");
}
ThemeColor theme_brand_from_color() {
    return named_or("brand-from", "primary");
}
ThemeColor theme_brand_via_color() {
    return named_or("brand-via", "primary");
}
ThemeColor theme_brand_to_color() {
    return named_or("brand-to", "primary");
}
ThemeColor theme_brand_foreground_color() {
    return named_or("brand-foreground", "primary-foreground");
}
ThemeColor theme_scrim_color() {
    return named_or("scrim", "background");
}

ThemeColor theme_primary_color() {
    return theme_fixed_color("primary");
}
ThemeColor theme_destructive_color() {
    return theme_fixed_color("destructive");
}
ThemeColor theme_secondary_color() {
    return theme_fixed_color("secondary");
}
// The factor scales the alpha the theme gives: an alpha of 0.5 becomes 0.05, not 0.1.
ThemeColor destructive_soft_color() {
    return theme_destructive_color().with_alpha_factor(0.1f);
}
ThemeColor destructive_border_color() {
    return theme_destructive_color().with_alpha_factor(0.4f);
}

float control_radius(ControlShape shape) {
    // A pill returns before the theme is read, so its radius does not depend on "radius-sm".
    if (shape == ControlShape::Pill)
        return PILL_CORNER_PX;
    return fw::ui::theme_number("radius-sm").value_or(DEFAULT_RADIUS_SM_PX);
}

}  // namespace tolvex::kit
