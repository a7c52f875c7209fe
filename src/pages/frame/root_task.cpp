/*
 * Chooses the owner for long-lived work at each call, so a root that has ended is passed over.
 */
#include "pages/frame/root_task.h"

#include "framework/desktop/app_core.h"

namespace tolvex::pages {

framework::reactive::Owner root_task_owner() {
    const auto root = framework::desktop::root_scope();
    return root && root->is_alive() ? *root : framework::reactive::root_owner();
}

}  // namespace tolvex::pages
