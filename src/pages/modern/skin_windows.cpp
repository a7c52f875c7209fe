/*
 * Opens one desktop window for each entry of the skin's window list and ties it to the engine's
 * layout and container. skin_windows_view keeps a row per key, each row opens a window from
 * skin_window_declaration, and the declaration's content callback builds the layout's elements
 * together with the active flag and the raise request. Pointer moves and close requests travel the
 * other way, from the window into the engine. A secondary window is closed by hiding its
 * container, not by destroying the window directly.
 */
#include "pages/modern/skin_windows.h"

#include "framework/desktop/desktop_window.h"
#include "framework/desktop/window_registry.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/keyed_children.h"
#include "framework/ui/input/events.h"
#include "pages/classic/classic_actions.h"
#include "pages/classic/classic_player_window.h"
#include "pages/classic/classic_window.h"
#include "pages/classic/skin_raise.h"
#include "pages/modern/modern_host_state.h"
#include "pages/modern/object_bindings.h"
#include "pages/modern/object_view_signal.h"
#include "pages/modern/page_update.h"
#include "pages/modern/skin_window_shape.h"
#include "wal/engine/skin_objects/containers.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace tolvex::pages::modern {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;

namespace {

// The same bounds window_bytes counts with, so a window is not sized beyond what was charged to
// the skin's room.
float window_side(float side) {
    return std::clamp(side, 0.0f, float(MAX_WINDOW_SIDE));
}

// The main window comes forward after each skin choice, the others once after they are built.
void raise_when_due(const SkinWindow& entry, const SkinWindowFocus& focus) {
    // This works on the window whose content is being built, so it has to be called from the
    // content callback.
    const auto window = fw::desktop::use_window();
    if (!window || !window->is_open())
        return;
    classic::RaiseTarget target = classic::raise_target(*window);
    // The handle is copied into the callback, which may run after this function has returned. An
    // empty focus leaves the target's own way of coming forward in place.
    if (focus)
        target.focus = [focus, handle = *window] { focus(handle); };
    if (entry.is_main)
        classic::raise_on_skin_change(std::move(target));
    else
        classic::raise_new_container_window(std::move(target));
}

// Follows the window's state reports: the active flag changes only on a real change after a known state.
void window_active_watch(ActiveFlag active) {
    const auto window = fw::desktop::use_window();
    if (!window || !window->is_open())
        return;
    // The outer optional is empty until the effect has first run; the inner one is empty while the
    // window's state is not known. The effect keeps the value alive between runs through the
    // shared pointer.
    auto last = std::make_shared<std::optional<std::optional<bool>>>();
    (void)reactive::create_effect([window = *window, active, last] {
        if (!window.is_open())
            return;
        const std::optional<bool> now = window->is_active();
        const auto change = classic::active_flag_change(*last, now);
        *last = now;
        // The flag is written untracked, so the effect depends on the window's state alone and not
        // on the flag it sets.
        if (change)
            reactive::untrack([&] { active.set(*change); });
    });
}

}  // namespace

// Marks the request as handled before acting, so a request that comes in already handled has no
// second effect. The main window closes the whole player; another one hides its container, and
// modern_page_wiring runs once the state is no longer being visited.
void skin_window_close_requested(fw::desktop::CloseRequest& request, std::uint32_t container, bool is_main) {
    if (request.handled)
        return;
    request.handled = true;
    if (is_main) {
        classic::close_classic_player();
        return;
    }
    (void)with_host_state(
        [container](ModernHostState& state) { wal::engine::set_container_visible(state.engine, container, false); });
    modern_page_wiring();
}

Element skin_window_content(const SkinWindow& entry, ActiveFlag active) {
    const ViewSignal layout = object_view_signal(entry.layout);
    const std::uint32_t layout_object = entry.layout;
    return fw::ui::box(fw::ui::style()
                           .width([layout] { return fw::ui::Len(window_side(window_width_binding(layout))); })
                           .height([layout] { return fw::ui::Len(window_side(window_height_binding(layout))); }))
        .test_id(skin_window_id(entry))
        .on<fw::ui::HoverEvent>([layout_object](const fw::ui::HoverEvent& event) {
            // Coordinates are passed on with the layout they belong to; leaving needs neither.
            if (event.entered)
                skin_pointer_moved(layout_object, event.x, event.y);
            else
                skin_pointer_left();
        })
        .child(object_element(entry.layout, active));
}

// Starts from the classic skin's window settings and overrides what differs here. Must run where
// signals may be made, since window_shape_signal creates and paints the outline on first use.
fw::desktop::WindowDeclaration skin_window_declaration(const SkinWindow& entry, reactive::Memo<bool> always_on_top,
                                                       SkinWindowFocus focus) {
    fw::desktop::WindowDeclaration window = classic::skinned_window_base(skin_window_id(entry), always_on_top);
    window.title = entry.title;
    window.shadow = false;
    if (entry.default_position)
        window.default_position = QPoint(entry.default_position->first, entry.default_position->second);
    // The window takes the outline its layout paints, and follows it.
    window.shape = [shape = window_shape_signal(entry.layout)] { return shape.get(); };
    window.content = [entry, focus] {
        // A new window counts as active until its state reports say otherwise, so its layout does
        // not start out faded.
        const ActiveFlag active = reactive::create_signal(true);
        window_active_watch(active);
        raise_when_due(entry, focus);
        return skin_window_content(entry, active);
    };
    window.hooks.on_close_request = [container = entry.container,
                                     is_main = entry.is_main](fw::desktop::CloseRequest& request) {
        skin_window_close_requested(request, container, is_main);
    };
    return window;
}

Element skin_windows_view(reactive::Signal<std::vector<SkinWindow>> windows, reactive::Memo<bool> always_on_top,
                          SkinWindowFocus focus) {
    return fw::ui::box(fw::ui::style().absolute().width(0).height(0))
        .test_id("modern-skin-windows")
        .child(fw::ui::keyed<SkinWindow, std::string>(
            [windows] { return windows.is_alive() ? windows.get() : std::vector<SkinWindow>{}; },
            [](const SkinWindow& entry) { return skin_window_key(entry); },
            [always_on_top, focus](reactive::Signal<SkinWindow> item, reactive::Signal<std::size_t>) {
                // Read once and untracked: the key already covers id and layout, and a change in
                // either makes a new row with a new window.
                const SkinWindow entry = item.get_untracked();
                (void)fw::desktop::DesktopWindow::open(skin_window_declaration(entry, always_on_top, focus));
                // The row itself shows nothing. It exists so that the window opened above lives
                // and goes with it.
                return fw::ui::box(fw::ui::style().absolute().width(0).height(0));
            }));
}

bool modern_skin_window_shows() {
    return reactive::untrack([] {
        for (const auto& window : fw::desktop::open_windows()) {
            if (!window.is_open() || !window->id().starts_with(SKIN_WINDOW_ID_PREFIX))
                continue;
            // A window whose visibility has not been reported counts as showing; otherwise a
            // desktop that reports nothing would make every skin window look hidden.
            const auto visibility = window->visibility();
            if (visibility == fw::desktop::WindowVisibility::Visible ||
                visibility == fw::desktop::WindowVisibility::NotReported)
                return true;
        }
        return false;
    });
}

}  // namespace tolvex::pages::modern
