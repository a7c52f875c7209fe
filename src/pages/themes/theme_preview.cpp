/*
 * Draws a theme as a small mock-up of plain boxes: a strip of bars at the side, and next to it a
 * gradient band, two cards and a button-like bar. Colours are looked up by variable name in the
 * theme passed in, not in the theme in use, and are handed on as light and dark pairs. The theme
 * is read only while the elements are built; nothing made here keeps the pointer.
 */
#include "pages/themes/theme_preview.h"

#include "framework/ui/element/ui.h"
#include "kit/controls/design_scale.h"
#include "themes/colour.h"
#include "themes/theme_resolution.h"

namespace tolvex::pages {

namespace {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

// Copied field by field because the themes module and the UI each have their own Rgba type.
fw::ui::Rgba drawn(themes::Hsla colour) {
    const themes::Rgba rgba = themes::to_rgba(colour);
    return fw::ui::Rgba{rgba.r, rgba.g, rgba.b, rgba.a};
}

// Both halves of the pair go into the value, so a switch between light and dark needs no new
// lookup here.
fw::ui::ColourValue variable(const themes::ResolvedTheme& theme, const char* name, themes::Appearance appearance) {
    const themes::ColourPair pair = themes::theme_var_lookup(theme, name, appearance);
    return fw::ui::ColourValue(fw::ui::ThemeColor{drawn(pair.light), drawn(pair.dark)});
}

}  // namespace

Element theme_preview(std::shared_ptr<const themes::ResolvedTheme> theme, float height, themes::Appearance appearance) {
    // theme must not be null: it is dereferenced without a check.
    const themes::ResolvedTheme& t = *theme;
    // This lambda hides the function of the same name, so the call inside needs the pages::
    // prefix; without it the name would refer to the lambda itself.
    const auto variable = [appearance](const themes::ResolvedTheme& of, const char* name) {
        return pages::variable(of, name, appearance);
    };
    // The inner corners are fractions of this one: a radius of 6 gives 3 on the band and the cards
    // and 2 on the bars, so a square theme stays square throughout.
    const float radius = t.radius_sm;
    // The width is a percentage of the parent and the height is in px. Capturing by reference is
    // fine only because the lambda is not used after this function returns.
    const auto bar = [&](const char* name, float width, float bar_height) {
        return fw::ui::box(
            style().height(bar_height).width(fw::ui::percent(width)).radius(radius / 3).background(variable(t, name)));
    };
    // The sidebar's lines are bars a few px high: they sit 5 px apart to read as a list at this size.
    Element sidebar =
        fw::ui::box(style().width(fw::ui::percent(24)).padding(6).gap(5).background(variable(t, "sidebar")));
    sidebar.child(bar("sidebar-primary", 80, 6))
        .child(bar("sidebar-foreground", 60, 4))
        .child(bar("sidebar-foreground", 70, 4));
    fw::ui::LinearGradient brand{fw::ui::GradientDirection::to(1, 0),
                                 {{variable(t, "brand-from"), std::nullopt},
                                  {variable(t, "brand-via"), std::nullopt},
                                  {variable(t, "brand-to"), std::nullopt}}};
    // Takes the width that the sidebar's 24 percent leaves over.
    Element main = fw::ui::box(style().grow(1).basis(0).padding(8).gap(kit::SPACE_SM_PX));
    main.child(fw::ui::box(style().height(18).radius(radius / 2).gradient(brand)))
        .child(fw::ui::box(style().row().gap(kit::SPACE_SM_PX))
                   .child(fw::ui::box(
                       style().grow(1).basis(0).height(16).radius(radius / 2).background(variable(t, "card"))))
                   .child(fw::ui::box(
                       style().grow(1).basis(0).height(16).radius(radius / 2).background(variable(t, "card")))))
        .child(bar("primary", 32, 8));
    // The clipping matters: without it the sidebar's square corners would stick out of the rounded
    // frame.
    return fw::ui::box(style()
                           .row()
                           .height(height)
                           .radius(radius)
                           .overflow_hidden()
                           .border(1, variable(t, "border"))
                           .background(variable(t, "background")))
        .class_name(THEME_PREVIEW_CLASS)
        .child(sidebar)
        .child(main);
}

}  // namespace tolvex::pages
