#pragma once
// The desktop launcher: runs a program from its launch configuration and returns its exit code. In order:
// prepares the data folder (a failure of the moment tried again a few times; a start that gives up says
// why on standard error and in a dialog, data_folder_start.h and start_refusal.h), the web engine and the software GL,
// creates the Qt application, keeps a single instance (a later launch asks the running one to show its window and exits
// 0), installs the reactive runtime, the executor on a real clock, the animation clock and the core (application life,
// desktop services, media controls, environment), the theme and the locale tables, mounts the root component once on
// the engine thread and runs the event loop. A quit request, SIGTERM or SIGINT ends the loop through the quit hooks
// (the program stops its audio threads there); then the windows keep their placement, the root is disposed, the storage
// gets up to 2 s to write its last changes and the web profiles are closed. Last, when a newly installed version asked
// for a restart (app_restart.h), the process becomes that executable. The process's main thread, which becomes the
// engine thread; call it once, from main().

#include "framework/desktop/app_info.h"
#include "framework/desktop/module_registry.h"
#include "framework/desktop/quit_mode.h"
#include "framework/ui/theme/theme.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace framework::desktop {

inline constexpr std::string_view LAUNCHER_LOG_TARGET = "framework::launcher";

struct LaunchConfig {
    RootComponent root;
    ui::Theme theme;
    std::string app_id;
    std::optional<AppInfo> app_info;
    // The locale tables as JSON text (one object keyed by language tag), read by the localisation.
    std::optional<std::string> locale_tables;
    // Unset: "platform".
    std::optional<QuitMode> quit_mode;
    // Work started once the data folder is checked, before the Qt application is made (a large read
    // that can run while it starts); what it answers is kept until the run ends, so dropping it may join
    // a thread.
    std::function<std::shared_ptr<void>()> before_application;
};

[[nodiscard]] int launch(int argc, char** argv, const LaunchConfig& config);

}  // namespace framework::desktop
