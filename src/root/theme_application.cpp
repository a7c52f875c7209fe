/*
 * Turns the stored appearance and theme choice into the framework's own types and sends them on
 * through two reactive effects. For a theme choice, the resolved colours, radii and glow are
 * written over a copy of the built-in theme, which is parsed once and shared.
 */
#include "root/theme_application.h"

#include "framework/core/fatal.h"
#include "framework/desktop/core_messages.h"
#include "themes/colour.h"
#include "themes/default_theme.h"
#include "themes/theme_resolution.h"

namespace tolvex::root {

namespace reactive = framework::reactive;
namespace ui = framework::ui;

namespace {

ui::Rgba to_drawing_colour(const themes::Hsla& colour) {
    const themes::Rgba rgba = themes::to_rgba(colour);
    return ui::Rgba{rgba.r, rgba.g, rgba.b, rgba.a};
}

ui::AppearanceSetting to_setting(themes::Appearance appearance) {
    switch (appearance) {
        case themes::Appearance::Light:
            return ui::AppearanceSetting::Light;
        case themes::Appearance::Dark:
            return ui::AppearanceSetting::Dark;
        case themes::Appearance::System:
            break;
    }
    // Reached for System, and for a value outside the three cases, so every path returns a
    // setting.
    return ui::AppearanceSetting::System;
}

}  // namespace

const ui::Theme& built_in_theme() {
    static const ui::Theme theme = [] {
        auto parsed = ui::Theme::from_css_vars(themes::default_theme_text());
        if (!parsed)
            framework::core::fatal("theme.json parses");
        return std::move(*parsed);
    }();
    return theme;
}

ui::Theme interface_theme(const settings::ThemeChoice& choice) {
    const themes::ResolvedTheme resolved =
        themes::resolve_theme(choice.color_theme, choice.custom_theme, choice.saved_themes);
    // This has to be a copy: the built-in theme is one shared object, and starting from it
    // unchanged makes a variable that the previous choice set and this one lacks go back to its
    // default.
    ui::Theme theme = built_in_theme();
    // ThemeVars is ordered by the bytes of the names, the order the variables are set in.
    for (const auto& [name, pair] : resolved.vars)
        theme.set_colour(name, ui::ThemeColor{to_drawing_colour(pair.light), to_drawing_colour(pair.dark)});
    theme.set_number("radius", resolved.radius);
    theme.set_number("radius-sm", resolved.radius_sm);
    theme.set_number("radius-lg", resolved.radius_lg);
    theme.set_number("radius-xl", resolved.radius_xl);
    theme.set_number("glow", resolved.glow ? 1.0f : 0.0f);
    return theme;
}

ThemeApplication create_theme_application() {
    // The memos are fetched once here and captured by value. Each effect calls get on its own memo
    // inside its body, which is what makes it run again, so a changed appearance does not rebuild
    // the theme.
    const auto appearance = settings::appearance_memo();
    const auto choice = settings::theme_choice_memo();
    ThemeApplication application;
    application.apply_appearance =
        reactive::create_effect([appearance] { framework::desktop::send_appearance(to_setting(appearance.get())); });
    application.apply_theme =
        reactive::create_effect([choice] { framework::desktop::send_theme(interface_theme(choice.get())); });
    return application;
}

}  // namespace tolvex::root
