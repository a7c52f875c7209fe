/*
 * Turns a launch configuration and a root component into a running core with one main window, and
 * takes both down again in order. The constructor brings up the core, theme and locale tables;
 * mount() then hangs everything the root creates under m_mount. Whether m_mount is alive is the
 * only mounted flag, so it guards both mount() and unmount().
 */
#include "framework/desktop/app_session.h"

#include "framework/core/fatal.h"
#include "framework/desktop/window_registry.h"
#include "framework/i18n/translate.h"
#include "framework/reactive/owner.h"
#include "framework/ui/theme/theme_state.h"

namespace framework::desktop {

AppSession::AppSession(const LaunchConfig& config, AppCoreParts parts) {
    m_core = std::make_unique<AppCore>(std::move(parts));
    // Until the program sends a theme of its own, the interface wears the one it registered.
    ui::install_theme(config.theme);
    if (config.locale_tables)
        framework::i18n::install_locale_tables(*config.locale_tables);
}

// The core must outlive the unmount, because keeping window placements needs its storage still
// running.
AppSession::~AppSession() {
    unmount();
    m_core.reset();
}

void AppSession::mount(const RootComponent& root) {
    if (m_mount.is_alive())
        return;
    // A null or empty callable gives an empty element, which the next check stops on.
    const ComponentElement element = root && *root ? (*root)() : ComponentElement{};
    if (!element.component || !element.component->factory)
        core::fatal("the launcher mounts a registered root component");
    m_mount = reactive::with_owner(reactive::root_owner(), [] { return reactive::create_child_owner(); });
    const ComponentNode node = reactive::with_owner(m_mount, [&] { return element.component->factory(); });
    // A node without a live scope of its own falls back to the mount's, so the view and window
    // still have an owner.
    const reactive::Owner scope = node.scope.is_alive() ? node.scope : m_mount;
    WindowDeclaration declaration = reactive::with_owner(scope, [&] { return node.view(); });
    m_root_window = reactive::with_owner(scope, [&] { return DesktopWindow::open(std::move(declaration)); });
    set_main_window(m_root_window);
}

void AppSession::unmount() {
    if (!m_mount.is_alive())
        return;
    // Placements first: disposing the windows keeps them too, but only while the storage still runs.
    for (const WindowHandle& window : open_windows())
        window->keep_placement();
    m_mount.dispose();
    m_root_window = WindowHandle();
}

std::optional<WindowHandle> AppSession::root_window() const {
    if (!m_root_window.is_open())
        return std::nullopt;
    return m_root_window;
}

}  // namespace framework::desktop
