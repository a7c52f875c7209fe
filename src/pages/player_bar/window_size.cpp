#include "pages/player_bar/window_size.h"

#include "framework/ui/input/window_input.h"
#include "framework/ui/window/window_surface.h"

#include <QPointer>

namespace tolvex::pages {

namespace fw = framework;

namespace {

// Finds the window once, from the current owner; the reader keeps reading that window's size (a window
// that went away reads as 0 x 0).
auto viewport_reader() {
    fw::ui::WindowInput* input = fw::ui::WindowInput::around_current_owner();
    QPointer<fw::ui::WindowSurface> window = input ? &input->window() : nullptr;
    return [window]() -> fw::ui::layout::Size { return window ? window->viewport() : fw::ui::layout::Size{}; };
}

}  // namespace

bool is_narrow_width(float width) {
    return width < NARROW_BELOW_PX;
}
bool is_wide_width(float width) {
    return width > WIDE_ABOVE_PX;
}

fw::ui::layout::Size read_viewport_size() {
    return viewport_reader()();
}

WindowSizeFlags create_window_size_flags() {
    auto read = viewport_reader();
    return WindowSizeFlags{
        fw::reactive::create_memo([read] { return is_narrow_width(read().width); }),
        fw::reactive::create_memo([read] { return is_wide_width(read().width); }),
    };
}

}  // namespace tolvex::pages
