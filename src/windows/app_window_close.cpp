#include "windows/app_window_close.h"

#include "framework/desktop/app_core.h"

namespace tolvex::windows {

void on_app_window_close_request(framework::desktop::CloseRequest& request) {
    if (request.handled)
        return;
    request.handled = true;
    framework::desktop::application_life().request_quit(0);
}

}  // namespace tolvex::windows
