/*
 * Stateless builders for the parts of a settings card. A card is an empty box that its caller
 * fills, typically with rows, dividers and buttons as children. Colours are named by theme token
 * rather than by value, so the parts take their look from the theme.
 */
#include "pages/settings/settings_rows.h"

#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"

namespace tolvex::pages {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float DEFAULT_RADIUS_LG_PX = 18.0f;
// The least width the title and help keep. When they and the control no longer fit side by side,
// the row wraps instead of squeezing the text further.
constexpr float TEXT_COLUMN_MIN_PX = 220.0f;

}  // namespace

Element settings_card(float gap) {
    return fw::ui::box(
        style().gap(gap).padding(20).background(fw::ui::token("card")).border(1, fw::ui::token("border")).radius([] {
            // A theme without a `radius-lg` number gets 18 px corners.
            return fw::ui::RadiusValue(fw::ui::theme_number("radius-lg").value_or(DEFAULT_RADIUS_LG_PX));
        }));
}

Element setting_row(std::string title, std::string help, Element control) {
    Element texts = fw::ui::box(style().gap(kit::SPACE_2XS_PX).grow(1).shrink(1).min_width(TEXT_COLUMN_MIN_PX));
    texts.child(fw::ui::text(std::move(title)).style(style().font_size(kit::TEXT_XL_PX).font_weight(600)));
    texts.child(fw::ui::text(std::move(help))
                    .style(style().font_size(kit::TEXT_SM_PX).colour(fw::ui::token("muted-foreground"))));
    return fw::ui::box(
               style().row().wrap().items_center().justify(fw::ui::layout::Justify::SpaceBetween).gap(kit::SPACE_XL_PX))
        .child(texts)
        .child(control);
}

Element settings_divider() {
    return fw::ui::box(style().height(1).background(fw::ui::token("border")));
}

Element settings_button(kit::Icon icon, std::string label, std::function<void()> press) {
    Element button =
        kit::button_style(kit::ButtonVariant::Outline, kit::ControlSize::Medium, kit::ControlShape::Rounded);
    button.style(style().padding_x(10));
    // `label` is passed by name here and moved into the visible text below. This call has to stay
    // first, or the button's own label would be taken from a moved-from string.
    button.label(label);
    button.child(kit::icon_element(icon, 14));
    button.child(
        fw::ui::text(std::move(label)).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
    return kit::on_press(button, std::move(press));
}

}  // namespace tolvex::pages
