/*
 * Builds the two retry controls of the pages: a tinted row with the message and a small button,
 * and a large button that stands alone. Both hand the caller's `retry` to kit::on_press and do
 * nothing else with it. Neither hides itself nor disables its button after a press, so the caller
 * replaces them once the new attempt changes its state.
 */
#include "pages/frame/failure_notice.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "kit/controls/theme_colors.h"

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Len;
using fw::ui::style;

namespace {

// A factor on the colour's own alpha, not a replacement for it: an opaque colour comes out at
// 0.08, a half transparent one at 0.04.
constexpr float TINT_ALPHA = 0.08f;
// The message has a flex basis of 0, so this minimum is the width that counts when the row decides
// whether to wrap. Without it the button would stay beside a message squeezed into a sliver.
constexpr float MESSAGE_MIN_WIDTH_PX = 200.0f;
constexpr float DEFAULT_RADIUS_LG_PX = 18.0f;

}  // namespace

// Reads the theme anew at each call, so a colour stored by the caller would go stale after a theme
// change.
fw::ui::ThemeColor destructive_tint() {
    return kit::theme_destructive_color().with_alpha_factor(TINT_ALPHA);
}

Element failure_notice(std::string message, std::function<void()> retry) {
    const std::string label = fw::i18n::tr("playlists.retry");
    Element button =
        kit::button_style(kit::ButtonVariant::Secondary, kit::ControlSize::Small, kit::ControlShape::Rounded)
            .style(style().padding_x(10).shrink(0))
            .class_name(FAILURE_RETRY_CLASS)
            .label(label)
            .child(kit::icon_element(kit::Icon::Refresh, 14))
            .child(fw::ui::text(label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
    // The background is a lambda so that the tint is read within the style's binding and follows
    // the theme; the message and the label are fixed when the notice is built.
    return fw::ui::box(style()
                           .row()
                           .wrap()
                           .items_center()
                           .gap(kit::SPACE_LG_PX)
                           .padding(16)
                           .radius(fw::ui::RadiusValue::theme("radius-lg", DEFAULT_RADIUS_LG_PX))
                           .background([] { return fw::ui::ColourValue(destructive_tint()); }))
        .class_name(FAILURE_NOTICE_CLASS)
        .child(fw::ui::text(std::move(message))
                   .style(style()
                              .flex(1, 1, Len(0))
                              .min_width(MESSAGE_MIN_WIDTH_PX)
                              .font_size(kit::TEXT_BASE_PX)
                              .colour(fw::ui::token("foreground"))))
        .child(kit::on_press(button, std::move(retry)));
}

// Here `label` comes from the caller already translated, whereas failure_notice looks up its own.
Element large_retry_button(std::string label, std::string test_id, std::function<void()> retry) {
    Element button =
        kit::button_style(kit::ButtonVariant::Outline, kit::ControlSize::Large, kit::ControlShape::Rounded)
            .style(style().padding_x(14))
            .test_id(std::move(test_id))
            .label(label)
            .child(kit::icon_element(kit::Icon::Refresh, 16))
            .child(fw::ui::text(label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
    return kit::on_press(button, std::move(retry));
}

}  // namespace tolvex::pages
