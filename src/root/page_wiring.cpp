/*
 * Puts the router's page builder in the shell's route-page slot, and empties the slot when the
 * calling scope ends.
 */
#include "framework/reactive/owner.h"
#include "pages/router/root_router.h"
#include "root/view_wiring.h"
#include "shell/shell_slots.h"

namespace tolvex::root {

void register_route_pages() {
    shell::set_route_page_builder(pages::root_router);
    framework::reactive::on_cleanup([] { shell::set_route_page_builder({}); });
}

}  // namespace tolvex::root
