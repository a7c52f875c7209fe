/*
 * Keeps one desktop window open for each entry of a reactive list. The keyed list calls the row
 * builder for a new key; the builder copies the entry, makes the window's always-on-top memo and
 * active flag, and opens the window. Inside the window, an effect carries the platform's active
 * state into that flag, which the host's body receives. Closing goes the other way, through the
 * declaration's hook to the player or the host.
 */
#include "pages/classic/container_windows.h"

#include "framework/desktop/desktop_window.h"
#include "framework/desktop/window_registry.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/keyed_children.h"
#include "pages/classic/classic_actions.h"
#include "pages/classic/classic_player_window.h"
#include "pages/classic/skin_raise.h"
#include "settings/settings_store.h"

#include <QString>

#include <memory>
#include <utility>

namespace tolvex::pages::classic {

namespace fw = framework;
namespace reactive = framework::reactive;
using fw::ui::Element;

namespace {

// The bytes are read as UTF-8, so letters outside ASCII are lowered too.
std::string lower(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
}

Element container_window_content(const ContainerWindowItem& item, reactive::Signal<bool> active,
                                 const ContainerHost& host) {
    const auto window = fw::desktop::use_window();
    if (window && window->is_open()) {
        // The outer optional is empty until the effect has run once; the inner one is empty when
        // the window gives no answer about being active. Keeping the two apart lets
        // active_flag_change tell a first look from an unknown state. It is shared because the
        // effect's lambda needs it to survive from run to run.
        auto last = std::make_shared<std::optional<std::optional<bool>>>();
        (void)reactive::create_effect([window = *window, active, last] {
            // Asked again on each run, since the window can close after the effect was made.
            if (!window.is_open())
                return;
            const std::optional<bool> now = window->is_active();
            const auto change = active_flag_change(*last, now);
            *last = now;
            // Set untracked, so the effect does not come to depend on the flag it writes.
            if (change)
                reactive::untrack([&] { active.set(*change); });
        });
        RaiseTarget target = raise_target(*window);
        // The host's focus function replaces the default one in the target; it is copied, because
        // the host reference does not outlive this call.
        if (host.focus)
            target.focus = [focus = host.focus, handle = *window] { focus(handle); };
        if (item.is_main)
            raise_on_skin_change(std::move(target));
        else
            raise_new_container_window(std::move(target));
    }
    Element content = fw::ui::box().test_id("container-window-" + container_window_id(item.container_id));
    if (host.body)
        content.child(host.body(item.view, active));
    return content;
}

}  // namespace

std::string container_window_id(const std::string& container_id) {
    return "wal-" + lower(container_id);
}

// The separator keeps id and number from running together: without it "a1" with layout 2 and "a"
// with layout 12 would both give "a12". A new layout number means a new key and so a new window,
// while the window id, which leaves the layout out, stays the same and with it the kept placement.
std::string container_key(const ContainerWindowItem& item) {
    return lower(item.container_id) + "\x1f" + std::to_string(item.layout);
}

fw::desktop::WindowDeclaration container_window_declaration(const ContainerWindowItem& item,
                                                            reactive::Signal<bool> active,
                                                            reactive::Memo<bool> always_on_top,
                                                            const ContainerHost& host) {
    fw::desktop::WindowDeclaration window;
    window.id = container_window_id(item.container_id);
    window.title = item.title;
    window.title_bar = fw::desktop::TitleBarOptions{.platform_title_bar_hidden = true,
                                                    .height = 0,
                                                    .offset_for_window_controls = false,
                                                    .maximises_on_double_press = false};
    window.keeps_placement = true;
    window.resizable = false;
    window.maximizable = false;
    window.transparent = true;
    window.shadow = false;
    window.size_to_content = true;
    window.always_on_top = fw::ui::Source<bool>([always_on_top] { return always_on_top.get(); });
    // Item and host are captured by value because this lambda and the close hook run after the
    // references passed in may be gone.
    window.content = [item, active, host] { return container_window_content(item, active, host); };
    window.hooks.on_close_request = [item, host](fw::desktop::CloseRequest& request) {
        if (request.handled)
            return;
        // Taken over even when the host has no hide_layout; the request then has no further effect
        // here.
        request.handled = true;
        if (item.is_main)
            close_classic_player();
        else if (host.hide_layout)
            host.hide_layout(item.layout);
    };
    return window;
}

Element container_windows(std::function<std::vector<ContainerWindowItem>()> items, ContainerHost host) {
    return fw::ui::box(fw::ui::Style().absolute().width(0).height(0))
        .test_id("container-windows")
        .child(fw::ui::keyed<ContainerWindowItem, std::string>(
            std::move(items), container_key,
            [host](reactive::Signal<ContainerWindowItem> entry, reactive::Signal<std::size_t>) {
                // Read untracked, so a changed title under the same key does not rerun the builder
                // and open a second window.
                const ContainerWindowItem item = entry.get_untracked();
                const auto always_on_top = reactive::create_memo([] {
                    return settings::use_settings_ctx().with(
                        [](const settings::Settings& s) { return s.winamp.always_on_top; });
                });
                // Starts true; the effect in the window's content corrects it once the window
                // reports its state.
                const auto active = reactive::create_signal(true);
                (void)fw::desktop::DesktopWindow::open(container_window_declaration(item, active, always_on_top, host));
                return fw::ui::box(fw::ui::Style().absolute().width(0).height(0));
            }));
}

}  // namespace tolvex::pages::classic
