#include "windows/app_window_close.h"

#include "framework/desktop/app_core.h"
#include "windows/window_store.h"

namespace tolvex::windows {

namespace {

std::function<bool()>& probe() {
    static std::function<bool()> instance;
    return instance;
}

}  // namespace

void set_skinned_player_probe(std::function<bool()> next) {
    probe() = std::move(next);
}

bool is_skinned_player_showing() {
    return probe() && probe()();
}

void on_app_window_close_request(framework::desktop::CloseRequest& request) {
    if (request.handled)
        return;
    request.handled = true;
    if (is_skinned_player_showing())
        hide_app_window();
    else
        framework::desktop::application_life().request_quit(0);
}

}  // namespace tolvex::windows
