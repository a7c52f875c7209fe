/*
 * Lays the theme's colours over a Qt palette, role by role, and keeps the application's palette up
 * to date. A reactive effect takes the current theme and appearance, has the role table applied to
 * a saved copy of Qt's starting palette, and sets the result application-wide. Each run starts
 * from that saved copy, so a colour missing from a new theme falls back to Qt's and not to the
 * previous theme's.
 */
#include "framework/desktop/widget_palette.h"

#include "framework/reactive/effect.h"
#include "framework/ui/theme/theme_state.h"

#include <QGuiApplication>

#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

namespace framework::desktop {

namespace {

QColor to_qcolor(ui::Rgba colour) {
    return QColor::fromRgbF(colour.r, colour.g, colour.b, colour.a);
}

// Each role and the theme colour it shows, first found wins.
struct RoleColours {
    QPalette::ColorRole role;
    std::initializer_list<std::string_view> names;
};

// Names stand in order of preference: with no "card" in the theme, Base takes "background"; with
// neither, it keeps the base palette's colour.
const RoleColours ROLES[] = {
    {QPalette::Window, {"background"}},
    {QPalette::WindowText, {"foreground"}},
    {QPalette::Base, {"card", "background"}},
    {QPalette::AlternateBase, {"muted"}},
    {QPalette::Text, {"card-foreground", "foreground"}},
    {QPalette::PlaceholderText, {"muted-foreground"}},
    {QPalette::Button, {"secondary", "muted"}},
    {QPalette::ButtonText, {"secondary-foreground", "foreground"}},
    {QPalette::BrightText, {"destructive"}},
    {QPalette::Highlight, {"primary"}},
    {QPalette::HighlightedText, {"primary-foreground"}},
    {QPalette::ToolTipBase, {"popover"}},
    {QPalette::ToolTipText, {"popover-foreground"}},
    {QPalette::Link, {"primary"}},
    {QPalette::Mid, {"border"}},
    {QPalette::Midlight, {"input", "border"}},
    {QPalette::Dark, {"muted-foreground"}},
    {QPalette::Shadow, {"scrim"}},
};

}  // namespace

QPalette widget_palette(const ui::Theme& theme, bool dark, const QPalette& base) {
    QPalette palette = base;
    for (const RoleColours& entry : ROLES) {
        for (const std::string_view name : entry.names) {
            if (const auto colour = theme.colour(name)) {
                palette.setColor(QPalette::All, entry.role, to_qcolor(colour->pick(dark)));
                break;
            }
        }
    }
    // Disabled text is the muted text, so a greyed-out item reads as one in both appearances.
    if (const auto muted = theme.colour("muted-foreground")) {
        // Has to follow the loop: QPalette::All includes the Disabled group, so the loop would
        // otherwise overwrite these three roles.
        const QColor colour = to_qcolor(muted->pick(dark));
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, colour);
    }
    return palette;
}

void follow_theme_with_widget_palette() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    // Qt's own palette, before the theme's colours went over it: the base for every later one.
    auto base = std::make_shared<QPalette>(QGuiApplication::palette());
    (void)reactive::create_effect([base] {
        (void)ui::theme_revision();
        // The revision read above is what makes the effect run again; these untracked reads add no
        // dependency of their own. With no theme, or one without colours, the palette stays as it
        // was last set.
        const auto theme = ui::current_theme_untracked();
        const bool dark = ui::is_dark_untracked();
        if (theme && !theme->colours().empty())
            QGuiApplication::setPalette(widget_palette(*theme, dark, *base));
    });
}

}  // namespace framework::desktop
