#include "shell/drag_strip.h"

#include "framework/desktop/drag_area.h"
#include "framework/ui/input/gestures.h"

namespace tolvex::shell {

namespace fw = framework;

void mark_window_drag(fw::ui::Element& element, bool drags) {
    element.apply(fw::ui::window_drag_region(drags ? fw::ui::DragRegion::drag : fw::ui::DragRegion::no_drag));
    fw::desktop::set_drag_area(element, drags ? fw::desktop::DragMode::drag : fw::desktop::DragMode::no_drag);
}

}  // namespace tolvex::shell
