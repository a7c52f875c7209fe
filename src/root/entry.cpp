#include "root/entry.h"

#include "framework/desktop/launcher.h"
#include "root/launch_configuration.h"

namespace tolvex::root {

int run(int argc, char** argv) {
    // 10. The launcher's result is the program's exit.
    return framework::desktop::launch(argc, argv, launch_configuration());
}

}  // namespace tolvex::root
