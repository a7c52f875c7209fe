/*
 * Finds the window around the current owner and sorts its width into a class; width_class,
 * is_narrow and is_not_narrow all go through window_width, so calling them subscribes the caller
 * to the window's size.
 */
#include "shell/width_class.h"

#include "framework/desktop/app_core.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/window/window_surface.h"

#include <limits>

namespace tolvex::shell {

namespace ui = framework::ui;

float window_width() {
    ui::WindowInput* input = ui::WindowInput::around_current_owner();
    return input ? input->window().viewport().width : std::numeric_limits<float>::quiet_NaN();
}

float window_width_untracked() {
    ui::WindowInput* input = ui::WindowInput::around_current_owner();
    return input ? input->window().viewport_size().width : std::numeric_limits<float>::quiet_NaN();
}

WidthClass width_class() {
    return width_class_for(window_width());
}
bool is_narrow() {
    return width_class() == WidthClass::Narrow;
}
// With no window the width is NaN and classes as Wide, so this holds and is_narrow does not.
bool is_not_narrow() {
    return width_class() != WidthClass::Narrow;
}

float top_inset() {
    return framework::desktop::environment().safe_area.top;
}
float bottom_inset() {
    return framework::desktop::environment().safe_area.bottom;
}

}  // namespace tolvex::shell
