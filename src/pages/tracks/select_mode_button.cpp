/*
 * Builds a pill button bound to one selection state. Its pressed look and its label are closures
 * over the mode signal, so both follow the mode whether this button or a key changes it, and the
 * button need not be built again. A press goes to toggle_selection_mode, which decides from the
 * mode at that moment whether to enter or leave.
 */
#include "pages/tracks/select_mode_button.h"

#include "framework/i18n/translate.h"
#include "framework/ui/element/ui.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"

namespace tolvex::tracks {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr float ICON_PX = 16.0f;
constexpr float PADDING_X_PX = 12.0f;

}  // namespace

Element select_mode_button(const SelectionState& selection, kit::ControlSize size) {
    // The closures below capture this signal by value, since they run after the function has
    // returned and cannot lean on the `selection` reference.
    const auto mode = selection.mode;
    Element button =
        kit::button_style(kit::ButtonVariant::Outline, size, kit::ControlShape::Pill)
            .style(style()
                       .padding_x(PADDING_X_PX)
                       .shrink(0)
                       .selected(style().background(fw::ui::token("accent")).border_colour(fw::ui::token("primary"))))
            .test_id("select-mode")
            .selected([mode] { return mode.get(); })
            .child(kit::icon_element(kit::Icon::SquareCheck, ICON_PX))
            .child(fw::ui::text([mode] {
                       return fw::i18n::tr(mode.get() ? "select.done" : "select.select");
                   }).style(style().font_size(kit::TEXT_BASE_PX).font_weight(600).one_line()));
    return kit::on_press(button, [selection] { toggle_selection_mode(selection); });
}

}  // namespace tolvex::tracks
