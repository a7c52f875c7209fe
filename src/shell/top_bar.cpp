#include "shell/top_bar.h"

#include "framework/i18n/translate.h"
#include "framework/reactive/memo.h"
#include "framework/ui/element/element_kinds.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "shell/drag_strip.h"
#include "shell/navigation.h"
#include "shell/sidebar_collapse.h"
#include "shell/width_class.h"

#include <algorithm>
#include <utility>

namespace tolvex::shell {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Style;
using tolvex::kit::Icon;

namespace {

constexpr float BUTTON_PX = 28.0f;
constexpr float ICON_PX = 14.0f;
constexpr float SIDEBAR_BUTTON_LEFT_PX = 8.0f;
constexpr float SIDEBAR_BUTTON_RIGHT_PX = 6.0f;
constexpr float BUTTON_GAP_PX = kit::SPACE_2XS_PX;

// The room after the sidebar button. The collapsed sidebar (64 px) is narrower than the three buttons,
// so there the back arrow moves past the sidebar's edge by the same 8 px the sidebar button keeps from
// the window's edge, instead of straddling the line between sidebar and page.
fw::ui::Len sidebar_button_right_margin(bool collapsed) {
    if (!collapsed)
        return fw::ui::Len(SIDEBAR_BUTTON_RIGHT_PX);
    const float back_left = SIDEBAR_COLLAPSED_PX + SIDEBAR_BUTTON_LEFT_PX;
    return fw::ui::Len(back_left - SIDEBAR_BUTTON_LEFT_PX - BUTTON_PX - BUTTON_GAP_PX);
}

Element round_ghost_button(Icon icon, const std::string& label) {
    Element button = tolvex::kit::button_style(tolvex::kit::ButtonVariant::Ghost, tolvex::kit::ControlSize::Small,
                                               tolvex::kit::ControlShape::Pill)
                         .style(Style().width(BUTTON_PX).shrink(0))
                         .label(label);
    button.child(tolvex::kit::icon_element(icon, ICON_PX));
    mark_window_drag(button, WindowDrag::KeepsPresses);
    return button;
}

}  // namespace

void toggle_sidebar_handler() {
    toggle_sidebar();
}

Element top_bar_nav_button(Icon icon, std::string label, std::function<bool()> enabled, std::function<void()> action) {
    Element button = round_ghost_button(icon, label);
    // A disabled button takes no press: the action does nothing then anyway, but the press must not
    // count either.
    button = tolvex::kit::on_press(button, [enabled, action = std::move(action)] {
        if (enabled())
            action();
    });
    button.disabled([enabled] { return !enabled(); });
    button.style(
        Style().opacity([enabled] { return std::clamp(enabled() ? 1.0f : NAV_BUTTON_DISABLED_OPACITY, 0.0f, 1.0f); }));
    return button;
}

float top_spacer_height(WidthClass width, bool sidebar_collapsed) {
    if (const float inset = top_inset(); inset > 0)
        return inset;
    if (width == WidthClass::Narrow)
        return 0.0f;
    return sidebar_collapsed ? TOP_BAR_HEIGHT_PX : 0.0f;
}

float title_strip_over_page() {
    return std::max(0.0f, TOP_BAR_HEIGHT_PX - top_spacer_height(width_class(), is_sidebar_collapsed()));
}

Element top_bar() {
    // 1. The title bar: absolute in the top left corner, no background or width of its own.
    Element bar = fw::ui::box(Style()
                                  .absolute()
                                  .top(0)
                                  .left(0)
                                  .height(TOP_BAR_HEIGHT_PX)
                                  .padding_top([] { return fw::ui::Len(top_inset()); })
                                  .row()
                                  .items_center()
                                  .gap(BUTTON_GAP_PX))
                      .test_id(TOP_BAR_TEST_ID);
    mark_window_drag(bar, WindowDrag::MovesWindow);
    // 2. The sidebar button. The collapse is read here, under the bar's owner where the settings are
    // provided; a style's own evaluation may run outside it.
    const auto collapsed = fw::reactive::create_memo([] { return is_sidebar_collapsed(); });
    Element sidebar_button = round_ghost_button(Icon::PanelLeft, fw::i18n::tr("nav.toggle_sidebar"))
                                 .test_id("toggle-sidebar")
                                 .style(Style().margin_left(SIDEBAR_BUTTON_LEFT_PX).margin_right([collapsed] {
                                     return sidebar_button_right_margin(collapsed.get());
                                 }));
    sidebar_button = tolvex::kit::on_press(sidebar_button, toggle_sidebar_handler);
    sidebar_button.selected([] { return sidebar_expanded(); });
    bar.child(sidebar_button);
    // 3. and 4. Back and forward.
    bar.child(
        top_bar_nav_button(Icon::ChevronLeft, fw::i18n::tr("nav.back"), can_go_back, go_back).test_id("nav-back"));
    bar.child(top_bar_nav_button(Icon::ChevronRight, fw::i18n::tr("nav.forward"), can_go_forward, go_forward)
                  .test_id("nav-forward"));
    return bar;
}

}  // namespace tolvex::shell
