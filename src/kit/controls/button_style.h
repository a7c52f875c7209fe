#pragma once
// Buttons: the button control dressed in one of six looks, at one of three heights, with square-ish
// corners (the theme's "radius-sm") or as a pill. Every theme-dependent part of a look is a bound
// declaration, so a theme switch recolours buttons in place; the brand button's glow is read once, when
// it is built. The caller adds the content (icon, label), the press handler and its own declarations,
// which come later and win.
//     on_press(button_style(ButtonVariant::Ghost, ControlSize::Small, ControlShape::Pill)
//                  .style(style().width(28)).child(icon_element(Icon::Close, 14)), dismiss)
// Engine thread only; the element belongs to the owner current at the call.

#include "framework/ui/element/element.h"
#include "framework/ui/style/style.h"
#include "kit/controls/theme_colors.h"

#include <cstdint>

namespace tolvex::kit {

enum class ButtonVariant : std::uint8_t {
    Brand = 0,        // the page's main call to action: the brand gradient with a glow
    Primary = 1,      // confirming: dialog confirm, save
    Secondary = 2,    // secondary actions: shuffle, retry, import
    Ghost = 3,        // icon buttons and transport controls
    Outline = 4,      // cancel and neutral actions
    Destructive = 5,  // deleting and removing, and a destructive dialog's confirm
};

enum class ControlSize : std::uint8_t { Small = 0, Medium = 1, Large = 2 };

// 28, 34 or 44 px.
float control_height(ControlSize size);

// The pressed shrink every control gets unless motion is reduced when it is built.
inline constexpr float PRESSED_SCALE = 0.96f;
// Opacity of a disabled control; its focus ring still shows.
inline constexpr float DISABLED_OPACITY = 0.45f;

// The text colour of a look.
ThemeColor button_text_color(ButtonVariant variant);

// Adds a scale transform by `factor` about the centre to a style block (for a state block: pressed
// 0.9 to 0.98, hovered 1.05 or 1.1). A block that already holds bound entries gets the scale as one more
// bound entry, so it is applied after them.
framework::ui::Style scale_style(framework::ui::Style block, float factor);

// A new button control with the look all controls share: the height, a centred row with 6 px gaps, the
// corner radius, a 180 ms transition of everything, a 2 px focus ring in "ring", 0.45 opacity while
// disabled, the pointer cursor, and the pressed shrink when motion is not reduced now.
framework::ui::Element base_control_style(ControlSize size, ControlShape shape);

// A new button control with the shared look and the look of `variant`, with no content.
framework::ui::Element button_style(ButtonVariant variant, ControlSize size, ControlShape shape);

}  // namespace tolvex::kit
