#pragma once
// AppCore: what the launcher installs on the engine thread before the root component runs, and what
// components reach through the accessors below: the application's life (events, quit requests and
// quit hooks), the desktop services, the system's media controls, the environment as a reactive value
// (interface locale, light or dark, reduced motion, platform kind), and the application's identifier
// and record. The desktop's light or dark setting is handed on to the theme, so "system" follows it.
// Reading any of them before the core is installed stops with NO_CORE_MESSAGE.
// Engine thread only; one core per thread, installed for one run (or one test) by the object's life.

#include "framework/desktop/app_info.h"
#include "framework/desktop/application_life.h"
#include "framework/desktop/desktop_services.h"
#include "framework/desktop/environment_values.h"
#include "framework/desktop/media_controls.h"
#include "framework/reactive/owner.h"

#include <memory>
#include <optional>
#include <string>

namespace framework::desktop {

inline constexpr const char* NO_CORE_MESSAGE = "the core sets the environment before components run";

struct AppCoreParts {
    std::string app_id;
    std::optional<AppInfo> app_info;
    ApplicationLife* life = nullptr;
    DesktopServices* desktop = nullptr;
    std::shared_ptr<MediaControls> media_controls;
};

class AppCore {
public:
    // Every part but the record must be given; the parts must outlive the core.
    explicit AppCore(AppCoreParts parts);
    ~AppCore();
    AppCore(const AppCore&) = delete;
    AppCore& operator=(const AppCore&) = delete;

private:
    reactive::Owner m_owner;
    std::uint64_t m_listener = 0;
    DesktopServices* m_desktop = nullptr;
};

[[nodiscard]] bool is_core_installed();

// Tracked: a memo or effect that reads it runs again when the desktop reports a change.
[[nodiscard]] EnvironmentValues environment();
[[nodiscard]] EnvironmentValues environment_untracked();

[[nodiscard]] ApplicationLife& application_life();
[[nodiscard]] DesktopServices& desktop_services();
[[nodiscard]] std::shared_ptr<MediaControls> media_controls();
[[nodiscard]] const std::string& application_id();
[[nodiscard]] std::optional<AppInfo> application_info();

// The scope the root component's body runs in, recorded by the root when it starts; none before, and
// none again once that scope is disposed. Long-lived work started from a handler is made inside it.
void set_root_scope(reactive::Owner scope);
[[nodiscard]] std::optional<reactive::Owner> root_scope();

}  // namespace framework::desktop
