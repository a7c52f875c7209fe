/*
 * Builds the pages' buttons on the kit's shared button_style, each with shrink(0) so that a
 * crowded row does not squeeze it. The two labelled builders return a button without a press
 * handler, which the caller must still wire. The icon-only builder takes the action itself and
 * hands it to kit::on_press.
 */
#include "pages/frame/action_button.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

Element page_action_button(kit::Icon icon, std::string label) {
    Element button =
        kit::button_style(kit::ButtonVariant::Outline, kit::ControlSize::Medium, kit::ControlShape::Rounded)
            .style(style().padding_x(14).shrink(0))
            .label(label);
    button.child(kit::icon_element(icon, 16));
    // The text is needed twice: label() has already read it above, so only this last use may move
    // it. Moving it earlier would leave the other place with an emptied string.
    return button.child(
        fw::ui::text(std::move(label)).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
}

Element labelled_button(kit::ButtonVariant look, kit::Icon icon, const std::string& label, const char* test_id) {
    return kit::button_style(look, kit::ControlSize::Large, kit::ControlShape::Rounded)
        .style(style().padding_x(14).shrink(0))
        .label(label)
        .test_id(test_id)
        .child(kit::icon_element(icon, 16))
        .child(fw::ui::text(label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
}

// `label_key` is a translation key looked up here, unlike the `label` of the two builders above,
// which is shown as given.
Element icon_only_button(const IconOnlyButton& button, std::function<void()> action) {
    return kit::on_press(kit::button_style(button.look, button.size, kit::ControlShape::Rounded)
                             .style(style().width(button.width).shrink(0))
                             .label(fw::i18n::tr(button.label_key))
                             .test_id(button.test_id)
                             .child(kit::icon_element(button.icon, button.icon_px)),
                         std::move(action));
}

}  // namespace tolvex::pages
