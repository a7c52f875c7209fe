/*
 * Translates the shell's drag choice into two marks on the same element, one for the element
 * tree's input and one for the desktop window, which must change together.
 */
#include "shell/drag_strip.h"

#include "framework/desktop/drag_area.h"
#include "framework/ui/input/gestures.h"

namespace tolvex::shell {

namespace fw = framework;

void mark_window_drag(fw::ui::Element& element, WindowDrag drag) {
    const bool drags = drag == WindowDrag::MovesWindow;
    element.apply(fw::ui::window_drag_region(drags ? fw::ui::DragRegion::Drag : fw::ui::DragRegion::NoDrag));
    fw::desktop::set_drag_area(element, drags ? fw::desktop::DragMode::Drag : fw::desktop::DragMode::NoDrag);
}

}  // namespace tolvex::shell
