#include "pages/frame/action_button.h"

#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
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
    return button.child(fw::ui::text(std::move(label)).style(style().font_size(13).font_weight(600).one_line()));
}

}  // namespace tolvex::pages
