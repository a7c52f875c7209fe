#pragma once
// AppSession: the engine-thread half of a launch, also used by tests with fakes: installs the core,
// the application's theme and the locale tables, then mounts the root component once: its factory makes
// the component's node, the node's view runs inside the node's scope and gives the main window, which
// is opened there. Unmounting keeps every window's placement, disposes the root (its windows, stores,
// effects and tasks) and removes the core.
// Engine thread only, with the reactive runtime, an executor and a QApplication present.

#include "framework/desktop/app_core.h"
#include "framework/desktop/desktop_window.h"
#include "framework/desktop/launcher.h"

#include <memory>
#include <optional>

namespace framework::desktop {

class AppSession {
public:
    AppSession(const LaunchConfig& config, AppCoreParts parts);
    // Unmounts when still mounted.
    ~AppSession();
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    // Mounts the root component; a second call does nothing. Stops when the callable yields no
    // component or the component has no factory.
    void mount(const RootComponent& root);
    void unmount();
    bool is_mounted() const { return m_mount.is_alive(); }

    // The window the root's view declared (the main window), while it is open.
    std::optional<WindowHandle> root_window() const;

private:
    std::unique_ptr<AppCore> m_core;
    reactive::Owner m_mount;
    WindowHandle m_root_window;
};

}  // namespace framework::desktop
