/*
 * Builds the look of the program's buttons in two layers. base_control_style makes the focusable
 * box with its size, shape, focus ring, disabled look and pressed shrink; button_style puts the
 * text colour and the variant's surface on top. Most colours are handed over as functions and not
 * as values, so that they are read again when the theme changes. Heights, the brand glow and the
 * choice whether to shrink are fixed when the button is built.
 */
#include "kit/controls/button_style.h"

#include "framework/reactive/batch.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/style/colour_value.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/motion_helpers.h"

#include <variant>

namespace tolvex::kit {

namespace fw = framework;
using fw::ui::ColourValue;
using fw::ui::Style;

namespace {

constexpr float CONTROL_GAP_PX = SPACE_SM_PX;
constexpr float FOCUS_RING_PX = 2.0f;
constexpr float FOCUS_RING_OFFSET_PX = 2.0f;
constexpr float LOOK_TRANSITION_MS = 180.0f;
constexpr float BRAND_HOVER_OPACITY = 0.92f;
constexpr float PRIMARY_HOVER_OPACITY = 0.9f;
constexpr float BRAND_GLOW_ALPHA = 0.35f;
constexpr float BRAND_GRADIENT_DEGREES = 90.0f;

// A bound colour declaration value: the reader runs inside the style's effect, so it is tracked.
template <ThemeColor (*Reader)()>
ColourValue bound_colour() {
    return ColourValue(Reader());
}

// These three wrap theme_fixed_color because bound_colour takes a function without parameters as
// its template argument, so the colour's name has to be baked in.
ThemeColor border_color() {
    return theme_fixed_color("border");
}
ThemeColor ring_color() {
    return theme_fixed_color("ring");
}
ThemeColor accent_color() {
    return theme_fixed_color("accent");
}

// Reads the three brand colours at each call; variant_look therefore passes a function that calls
// this, not a finished gradient, which would keep the colours of the theme it was built under. The
// stops carry no positions of their own.
fw::ui::LinearGradient brand_gradient() {
    fw::ui::LinearGradient gradient;
    gradient.direction = fw::ui::GradientDirection::angle(BRAND_GRADIENT_DEGREES);
    gradient.stops = {{ColourValue(theme_brand_from_color()), std::nullopt},
                      {ColourValue(theme_brand_via_color()), std::nullopt},
                      {ColourValue(theme_brand_to_color()), std::nullopt}};
    return gradient;
}

// Gives the surface only; the matching text colour comes from button_text_color, so a new variant
// needs a case in both. A value outside the enumeration gets an empty style.
Style variant_look(ButtonVariant variant) {
    Style look;
    switch (variant) {
        case ButtonVariant::Brand: {
            // The glow is taken once, as the button is built: a theme switch keeps it until the view is
            // rebuilt, which keeps the shadow out of the theme's hot path.
            const ThemeColor glow =
                fw::reactive::untrack([] { return theme_glow_color(); }).with_alpha_factor(BRAND_GLOW_ALPHA);
            look.gradient([] { return brand_gradient(); })
                .shadow_preset("md", ColourValue(glow))
                .hover(Style().opacity(BRAND_HOVER_OPACITY));
            break;
        }
        // Primary, like Brand, answers the pointer by fading the whole button, text included; the
        // other variants change their background instead.
        case ButtonVariant::Primary:
            look.background(bound_colour<theme_primary_color>).hover(Style().opacity(PRIMARY_HOVER_OPACITY));
            break;
        case ButtonVariant::Secondary:
            look.background(bound_colour<theme_secondary_color>).hover(Style().background(bound_colour<accent_color>));
            break;
        // Has no background at rest, so the surface behind it shows until the pointer is over it
        // or presses it.
        case ButtonVariant::Ghost:
            look.hover(Style().background(bound_colour<theme_hover_color>))
                .pressed(Style().background(bound_colour<theme_pressed_color>));
            break;
        case ButtonVariant::Outline:
            look.border_width(1.0f)
                .border_colour(bound_colour<border_color>)
                .hover(Style().background(bound_colour<theme_hover_color>));
            break;
        case ButtonVariant::Destructive:
            look.border_width(1.0f)
                .border_colour(bound_colour<destructive_border_color>)
                .hover(Style().background(bound_colour<destructive_soft_color>));
            break;
    }
    return look;
}

}  // namespace

float control_height(ControlSize size) {
    switch (size) {
        case ControlSize::Small:
            return 28.0f;
        case ControlSize::Medium:
            return 34.0f;
        case ControlSize::Large:
            return 44.0f;
    }
    // Reached only by a value outside the enumeration, which is given the small height.
    return 28.0f;
}

// Returns the colour of the moment, so a caller that wants it to follow the theme has to call it
// inside a binding, as button_style does.
ThemeColor button_text_color(ButtonVariant variant) {
    switch (variant) {
        case ButtonVariant::Brand:
            return theme_brand_foreground_color();
        case ButtonVariant::Primary:
            return theme_fixed_color("primary-foreground");
        case ButtonVariant::Destructive:
            return theme_destructive_color();
        // These three share the plain foreground colour after the switch, as does a value outside
        // the enumeration.
        case ButtonVariant::Secondary:
        case ButtonVariant::Ghost:
        case ButtonVariant::Outline:
            break;
    }
    return theme_fixed_color("foreground");
}

// Adds the scale in the same form as the entries the block already holds: one bound entry is
// enough to make the scale bound too, while a block of plain values, or an empty one such as
// base_control_style passes, gets a constant.
Style scale_style(Style block, float factor) {
    bool has_bound = false;
    for (const auto& entry : block.entries())
        has_bound = has_bound || std::holds_alternative<fw::ui::BoundEntry>(entry);
    if (has_bound)
        block.scale([factor] { return factor; });
    else
        block.scale(factor);
    return block;
}

// The radius is bound and the height is not: control_radius runs again when what it reads changes,
// while control_height is asked once. The disabled entry only changes the look.
fw::ui::Element base_control_style(ControlSize size, ControlShape shape) {
    Style look;
    look.height(control_height(size))
        .row()
        .items_center()
        .justify(fw::ui::layout::Justify::Center)
        .gap(CONTROL_GAP_PX)
        .radius([shape] { return fw::ui::RadiusValue(control_radius(shape)); })
        .transition(entrance_transition("all", LOOK_TRANSITION_MS))
        .focus_visible(Style().outline(FOCUS_RING_PX, bound_colour<ring_color>, FOCUS_RING_OFFSET_PX))
        .disabled(Style().opacity(DISABLED_OPACITY))
        .cursor(fw::ui::Cursor::Pointer);
    // Decided once: a control built while motion is reduced never shrinks, even if the preference
    // changes while it is shown.
    if (!reduced_motion())
        look.pressed(scale_style(Style(), PRESSED_SCALE));
    // The focus ring above depends on the box being focusable. No press handler is attached here.
    return fw::ui::box(look).role(fw::ui::Role::Button).focusable(true);
}

fw::ui::Element button_style(ButtonVariant variant, ControlSize size, ControlShape shape) {
    fw::ui::Element button = base_control_style(size, shape);
    Style look;
    // Captures the variant by value because the binding is still read after this function has
    // returned.
    look.colour([variant] { return ColourValue(button_text_color(variant)); });
    look.extend(variant_look(variant));
    // The box already carries the base look. The variant's blocks set no height, radius or layout,
    // so the two layers do not compete over those.
    button.style(look);
    return button;
}

}  // namespace tolvex::kit
