/*
 * Builds the row of three window buttons pinned to the window's top right corner. control_button
 * gives each one its shared shape, label, tooltip and press handling, and window_controls then
 * adds the icon. A press goes through with_window to the window's own command. The maximise button
 * takes both its name and its picture from window_is_maximised, so the two change together.
 */
#include "shell/window_controls.h"

#include "framework/desktop/window_registry.h"
#include "framework/i18n/translate.h"
#include "framework/ui/controls/tooltip.h"
#include "framework/ui/element/element_kinds.h"
#include "kit/controls/button_style.h"
#include "kit/controls/design_scale.h"
#include "kit/controls/element_helpers.h"
#include "kit/controls/icon.h"
#include "shell/drag_strip.h"
#include "shell/top_bar.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace tolvex::shell {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::Style;

namespace {

// WINDOW_CONTROLS_WIDTH_PX in the header spells these sizes out again as plain numbers, 84 + 8 +
// 10 = 102, so a change to the button width, the gap or the end padding must be made there too.
constexpr float CONTROL_BUTTON_PX = 28.0f;
constexpr float CONTROL_ICON_PX = 14.0f;
constexpr float GAP_PX = kit::SPACE_XS_PX;
constexpr float END_PX = 10.0f;

// Drawn in the icons' own frame (24 by 24, round 2-unit strokes in the text colour).
constexpr std::string_view MAXIMISE_FRAGMENT = R"(<rect x="5" y="5" width="14" height="14" rx="2"/>)";
constexpr std::string_view RESTORE_FRAGMENT =
    R"(<rect x="4" y="8" width="12" height="12" rx="2"/><path d="M8 8V6a2 2 0 0 1 2-2h8a2 2 0 0 1 2 2v8a2 2 0 0 1-2 2h-2"/>)";

// The fragment holds only the shapes; the kit's opening and closing text around it supplies the
// frame that the coordinates count in.
Element drawn_icon(std::string_view fragment) {
    std::string document;
    document.append(kit::ICON_SVG_OPEN).append(fragment).append(kit::ICON_SVG_CLOSE);
    return fw::ui::svg(std::move(document))
        .style(fw::ui::style().width(CONTROL_ICON_PX).height(CONTROL_ICON_PX).shrink(0));
}

// The window is looked up at each press instead of being captured when the button is built, so a
// press with no window, or with one that has closed, does nothing.
void with_window(const std::function<void(const fw::desktop::WindowHandle&)>& command) {
    if (const auto window = fw::desktop::use_window(); window && window->is_open())
        command(*window);
}

// The label is a function, not a string, because the maximise button's name depends on the
// window's state; the tooltip and the label both get a copy of it.
Element control_button(std::string test_id, std::function<std::string()> label, std::function<void()> action) {
    Element button = kit::button_style(kit::ButtonVariant::Ghost, kit::ControlSize::Small, kit::ControlShape::Pill)
                         .style(Style().width(CONTROL_BUTTON_PX).shrink(0))
                         .test_id(std::move(test_id))
                         .label([label] { return label(); });
    button.apply(fw::ui::with_tooltip(label));
    // The bar around the buttons is marked MovesWindow, so each button needs this mark to keep its
    // press from counting as a drag.
    mark_window_drag(button, WindowDrag::KeepsPresses);
    return kit::on_press(button, std::move(action));
}

// False when there is no window, which leaves the button with its maximise name and picture.
bool window_is_maximised() {
    const auto window = fw::desktop::use_window();
    return window && window->is_maximised();
}

}  // namespace

Element window_controls() {
    Element minimise = control_button(
        MINIMISE_TEST_ID, [] { return fw::i18n::tr("window.minimise"); },
        [] { with_window([](const auto& window) { window.minimise(); }); });
    minimise.child(kit::icon_element(kit::Icon::Minus, CONTROL_ICON_PX));

    Element maximise = control_button(
        MAXIMISE_TEST_ID, [] { return fw::i18n::tr(window_is_maximised() ? "window.restore" : "window.maximise"); },
        [] { with_window([](const auto& window) { window.toggle_maximised(); }); });
    maximise.child(fw::ui::show_when([] { return window_is_maximised(); },
                                     [] { return fw::ui::Built(drawn_icon(RESTORE_FRAGMENT)); },
                                     [] { return fw::ui::Built(drawn_icon(MAXIMISE_FRAGMENT)); }));

    // The close button closes as the desktop's would: the window's close hook decides what that means.
    Element close = control_button(
        CLOSE_TEST_ID, [] { return fw::i18n::tr("common.close"); },
        [] { with_window([](const auto& window) { window.request_close(); }); });
    close.child(kit::icon_element(kit::Icon::Close, CONTROL_ICON_PX));

    Element bar = fw::ui::box(Style()
                                  .absolute()
                                  .top(0)
                                  .right(0)
                                  .height(TOP_BAR_HEIGHT_PX)
                                  .padding_right(END_PX)
                                  .row()
                                  .items_center()
                                  .gap(GAP_PX))
                      .test_id(WINDOW_CONTROLS_TEST_ID);
    mark_window_drag(bar, WindowDrag::MovesWindow);
    return bar.child(minimise).child(maximise).child(close);
}

}  // namespace tolvex::shell
