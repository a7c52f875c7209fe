/*
 * Turns theme values, the active backdrop and playback progress into colours, lengths and styles
 * for the shell. The readers compute a value at the moment they are called, and the binders wrap
 * such a reader in a style property that calls it on each evaluation. The sidebar surface combines
 * two of them: it takes the sidebar colour and thins it when current_backdrop finds an image.
 */
#include "shell/style_tokens.h"

#include "backdrops/backdrops_store.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/theme/theme_state.h"
#include "kit/controls/theme_colors.h"
#include "settings/settings_store.h"
#include "themes/theme_resolution.h"

#include <utility>

namespace tolvex::shell {

namespace fw = framework;
using fw::ui::ColourValue;
using fw::ui::Style;

namespace {

// The fallback applies only when the theme has no number of this name; a radius of 0 set by the
// theme is kept and gives square corners.
Length theme_radius(const char* name, float fallback) {
    return fw::ui::px(fw::ui::theme_number(name).value_or(fallback));
}

}  // namespace

ThemeColor theme_accent_foreground_colour() {
    return tolvex::kit::theme_fixed_color("accent-foreground");
}
ThemeColor theme_ring_colour() {
    return tolvex::kit::theme_fixed_color("ring");
}

ThemeColor theme_sidebar_colour() {
    if (auto colour = fw::ui::theme_colour("sidebar"))
        return *colour;
    return tolvex::kit::theme_fixed_color("card");
}

ThemeColor theme_player_colour() {
    if (auto colour = fw::ui::theme_colour("player"))
        return *colour;
    return tolvex::kit::theme_fixed_color("card");
}

ThemeColor tab_colors(const std::function<bool()>& is_current) {
    return tolvex::kit::theme_fixed_color(is_current() ? "primary" : "muted-foreground");
}

Length theme_radius_sm() {
    return theme_radius("radius-sm", DEFAULT_RADIUS_SM_PX);
}
Length theme_radius_xl() {
    return theme_radius("radius-xl", DEFAULT_RADIUS_XL_PX);
}

// The closure is moved into the style and lives as long as it does, so it must not hold references
// to locals of the caller. The other binders below follow the same rule.
Style background_colour_style(std::function<ThemeColor()> colour) {
    return Style().background([colour = std::move(colour)] { return ColourValue(colour()); });
}

Style border_colour_style(std::function<ThemeColor()> colour) {
    return Style().border_colour([colour = std::move(colour)] { return ColourValue(colour()); });
}

Style outline_colour_style(std::function<ThemeColor()> colour) {
    return Style().outline_colour([colour = std::move(colour)] { return ColourValue(colour()); });
}

Style corner_radius_style(std::function<Length()> length) {
    return Style().radius_from(std::move(length));
}
Style top_corner_radius_style(std::function<Length()> length) {
    return Style().radius_top_from(std::move(length));
}

Style width_style(std::function<Length()> length) {
    return Style().width([length = std::move(length)] { return fw::ui::Len(length()); });
}

std::optional<ShownBackdrop> current_backdrop() {
    // Asked first, because the lookup of the image further down needs the store; without one there
    // is simply no backdrop.
    if (!tolvex::backdrops::has_backdrops_store())
        return std::nullopt;
    // The lambda returns the backdrop by value, so it stays valid after `with` has ended its
    // access to the theme choice.
    const auto backdrop = tolvex::settings::theme_choice_memo().with([](const tolvex::settings::ThemeChoice& choice) {
        return tolvex::themes::palette_for_theme(choice.color_theme, choice.custom_theme, choice.saved_themes).backdrop;
    });
    // A NaN opacity is not above 0.
    if (!backdrop || !(backdrop->opacity > 0.0f))
        return std::nullopt;
    // A palette can name an image that the store cannot supply yet. The result is then empty, and
    // sidebar_surface_color keeps the colour at its full alpha.
    auto image = tolvex::backdrops::backdrop_image(backdrop->image);
    if (!image)
        return std::nullopt;
    return ShownBackdrop{std::move(*image), backdrop->opacity};
}

ThemeColor sidebar_surface_color() {
    const bool shows_image = current_backdrop().has_value();
    const ThemeColor colour = theme_sidebar_colour();
    // The factor scales the alpha the theme chose instead of replacing it: 1.0 becomes 0.82 and
    // 0.5 becomes 0.41.
    return shows_image ? colour.with_alpha_factor(SIDEBAR_ALPHA_OVER_BACKDROP) : colour;
}

Length bar_progress_fraction(std::uint64_t position_ms, std::optional<std::uint64_t> duration_ms) {
    // A missing or zero length returns before the division, which would otherwise give infinity or
    // NaN.
    if (!duration_ms || *duration_ms == 0)
        return fw::ui::percent(0);
    const float fraction = static_cast<float>(position_ms) / static_cast<float>(*duration_ms);
    // The framework's percent lengths count 0..100.
    return fw::ui::percent((fraction > 1.0f ? 1.0f : fraction) * 100.0f);
}

fw::ui::Element bar_progress_line(std::function<Length()> fraction) {
    Style line;
    line.absolute().top(0).left(0).height(2).background([] { return ColourValue(tolvex::kit::theme_primary_color()); });
    // The width is bound apart from the fixed properties, so progress changes only the width of
    // this one box.
    line.extend(width_style(std::move(fraction)));
    return fw::ui::box(line).test_id("bar-progress-line");
}

}  // namespace tolvex::shell
