#include "windows/window_store.h"

#include "framework/desktop/app_core.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"

namespace tolvex::windows {

namespace reactive = framework::reactive;
using framework::desktop::WindowHandle;

namespace {

const reactive::ThreadSlot<WindowStore>& slot() {
    static const reactive::ThreadSlot<WindowStore> instance("the window store is made on first use");
    return instance;
}

}  // namespace

WindowStore use_windows_store() {
    if (const WindowStore* store = slot().try_get(); store && store->is_alive())
        return *store;
    // Inside the root's scope it lives as long as the root; the slot forgets it when that scope ends, so
    // a later run (or a test's next root) makes a fresh one instead of reaching a disposed value.
    const reactive::Owner owner = framework::desktop::root_scope().value_or(reactive::root_owner());
    WindowStore store = reactive::with_owner(owner, [] {
        auto made = reactive::create_signal(std::optional<WindowHandle>{});
        reactive::on_cleanup([made] {
            if (const WindowStore* current = slot().try_get(); current && *current == made)
                slot().clear();
        });
        return made;
    });
    slot().set(store);
    return store;
}

std::optional<WindowHandle> read_window_handle(WindowStore store) {
    return store.get_untracked();
}

void show_app_window() {
    const auto window = read_window_handle(use_windows_store());
    if (window && window->is_open())
        window->show();
}

void hide_app_window() {
    if (const auto window = read_window_handle(use_windows_store()))
        window->hide();
}

void close_app_window() {
    if (const auto window = read_window_handle(use_windows_store()))
        window->close();
}

}  // namespace tolvex::windows
