#pragma once
// Window dragging for the shell's frameless main window: an element marked as a drag area moves the
// window when pressed and dragged, and one marked as not dragging keeps its presses even where it lies in
// the window's title-bar strip (the top bar's buttons). Both the element tree's input and the desktop
// window read the marks, so they agree in the harness and in the real window.
// Engine thread only; a mark lives as long as its element.

#include "framework/ui/element/element.h"

#include <cstdint>

namespace tolvex::shell {

enum class WindowDrag : std::uint8_t {
    MovesWindow,   // a press and drag on the element moves the window
    KeepsPresses,  // the element's presses stay its own, also inside the title-bar strip
};

void mark_window_drag(framework::ui::Element& element, WindowDrag drag);

}  // namespace tolvex::shell
