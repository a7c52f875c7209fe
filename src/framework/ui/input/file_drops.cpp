/*
 * Ties a window's drop handler to the lifetime of the owner that registers it; the cleanup holds a
 * QPointer because the window may be destroyed before that owner is disposed.
 */
#include "framework/ui/input/file_drops.h"

#include "framework/ui/input/window_input.h"

#include <QPointer>

namespace framework::ui {

bool register_file_drop_handler(WindowSurface::FileDropHandler handler) {
    WindowInput* input = WindowInput::around_current_owner();
    if (!input)
        return false;
    WindowSurface& window = input->window();
    const std::uint64_t id = window.add_file_drop_handler(std::move(handler));
    reactive::on_cleanup([window = QPointer<WindowSurface>(&window), id] {
        if (window)
            window->remove_file_drop_handler(id);
    });
    return true;
}

}  // namespace framework::ui
