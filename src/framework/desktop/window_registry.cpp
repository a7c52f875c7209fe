/*
 * Keeps the window handles in one slot per thread, filled with an empty registry on first use.
 * Lookups prune closed handles before they answer, and open_windows hands out a copy, so a
 * caller's list stays as it was while windows come and go. Setting the main window does not add it
 * to the list; that takes its own register_window call.
 */
#include "framework/desktop/window_registry.h"

#include "framework/reactive/context.h"
#include "framework/reactive/thread_slot.h"

#include <algorithm>
#include <memory>

namespace framework::desktop {

namespace {

struct Registry {
    std::vector<WindowHandle> windows;  // open when registered; pruned on every read
    WindowHandle main;
};

Registry& registry() {
    static const reactive::ThreadSlot<Registry> slot("desktop windows live on the engine thread");
    if (!slot.is_set())
        slot.set(Registry{});
    return slot.get();
}

void prune(Registry& r) {
    std::erase_if(r.windows, [](const WindowHandle& w) { return !w.is_open(); });
    if (!r.main.is_open())
        r.main = WindowHandle();
}

}  // namespace

void register_window(const WindowHandle& window) {
    auto& r = registry();
    prune(r);
    r.windows.push_back(window);
}

std::vector<WindowHandle> open_windows() {
    auto& r = registry();
    prune(r);
    return r.windows;
}

std::optional<WindowHandle> find_window(std::string_view id) {
    // Two windows with the same identifier give the one registered first.
    for (const WindowHandle& window : open_windows())
        if (window->id() == id)
            return window;
    return std::nullopt;
}

void set_main_window(const WindowHandle& window) {
    registry().main = window;
}

std::optional<WindowHandle> main_window() {
    auto& r = registry();
    prune(r);
    if (!r.main)
        return std::nullopt;
    return r.main;
}

std::optional<WindowHandle> use_window() {
    // A closed context window falls through to the main window, not to an outer context.
    if (auto found = reactive::use_context<WindowHandle>(); found && found->is_open())
        return found;
    return main_window();
}

}  // namespace framework::desktop
