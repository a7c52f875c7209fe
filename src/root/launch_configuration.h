#pragma once
// The entry's start-up before the launcher runs: the module registry ("kyv/base" and "tolvex/native"
// with the root component), the root callable, the theme (a text that does not parse stops with
// "kyv.json: theme: " and the reader's error), the application identifier and record, the locale tables
// and the quit mode of the application section, gathered into the launch configuration in that order.
// Nothing here reads user data or storage.
// The main thread before the launcher runs (tests: the engine thread).

#include "framework/desktop/launcher.h"

namespace tolvex::root {

[[nodiscard]] framework::desktop::LaunchConfig launch_configuration();

}  // namespace tolvex::root
