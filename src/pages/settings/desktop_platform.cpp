/*
 * Compares the environment's platform kind with Desktop afresh on each call.
 */
#include "pages/settings/desktop_platform.h"

#include "framework/desktop/app_core.h"

namespace tolvex::pages {

bool is_desktop_platform() {
    return framework::desktop::environment_untracked().platform_kind == framework::desktop::PlatformKind::Desktop;
}

}  // namespace tolvex::pages
