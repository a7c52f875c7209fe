// tolvex-webhost: the helper process that owns the web engine for the player (see
// framework/web/remote_host.h). It is started by the player with one end of a socket pair. Every view's
// requests are checked against the built-in host block list, beside the resolver rules the player passes
// on in the browser arguments.

#include "blocker/host_rules.h"
#include "framework/web/host_block_list.h"
#include "framework/web/remote_host.h"

int main(int argc, char** argv) {
    framework::web::set_blocked_hosts(tolvex::blocker::block_list_hosts(tolvex::blocker::host_block_list()));
    return framework::web::run_remote_host(argc, argv);
}
