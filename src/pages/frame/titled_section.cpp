/*
 * Puts a title and an optional action button in one header row above a section's content. The
 * action's closure travels in a shared pointer, so copies of a SectionAction and the button's
 * press handler share one function. The button can also be built alone, outside a titled section.
 */
#include "pages/frame/titled_section.h"

#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

SectionAction section_action(std::string label, std::optional<kit::Icon> icon, std::function<void()> action) {
    return {std::move(label), icon, std::make_shared<const std::function<void()>>(std::move(action))};
}

Element section_action_button(const SectionAction& action) {
    Element button = kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Small, kit::ControlShape::Rounded)
                         .style(style().padding_x(10).shrink(0))
                         .class_name(SECTION_ACTION_CLASS)
                         .label(action.label);
    if (action.icon)
        button.child(kit::icon_element(*action.icon, 14));
    button.child(fw::ui::text(action.label).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
    return kit::on_press(button, [run = action.action] {
        // Both tests count: a SectionAction filled in by hand can hold a null pointer, while
        // section_action given an empty function makes a valid pointer to it, and calling that
        // would throw.
        if (run && *run)
            (*run)();
    });
}

Element titled_section(std::string title, std::optional<SectionAction> action, fw::ui::Child content) {
    Element header = fw::ui::box(
        style().row().items_center().justify(fw::ui::layout::Justify::SpaceBetween).gap(kit::SPACE_LG_PX).min_width(0));
    // The title may shrink and the button may not, so a long title gives way first.
    header.child(
        fw::ui::text(std::move(title))
            .style(style().font_size(kit::TEXT_5XL_PX).font_weight(700).letter_spacing(-0.3f).one_line().shrink(1))
            .class_name(SECTION_TITLE_CLASS)
            .role(fw::ui::Role::Heading));
    if (action)
        header.child(section_action_button(*action));
    return fw::ui::box(style().gap(kit::SPACE_LG_PX).min_width(0)).child(header).child(content);
}

}  // namespace tolvex::pages
