// tolvex-webhost: the helper process that owns the web engine for the player (see
// framework/web/remote_host.h). It is started by the player with one end of a socket pair.

#include "framework/web/remote_host.h"

int main(int argc, char** argv) {
    return framework::web::run_remote_host(argc, argv);
}
