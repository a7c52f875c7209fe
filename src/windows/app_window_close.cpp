#include "windows/app_window_close.h"

#include "framework/desktop/app_core.h"
#include "framework/desktop/window_registry.h"
#include "framework/reactive/batch.h"
#include "pages/classic/classic_window.h"
#include "pages/modern/skin_windows.h"
#include "windows/window_store.h"

namespace tolvex::windows {

bool skinned_player_shows() {
    if (pages::modern::modern_skin_window_shows())
        return true;
    return framework::reactive::untrack([] {
        const auto window = framework::desktop::find_window(pages::classic::CLASSIC_WINDOW_ID);
        if (!window || !window->is_open())
            return false;
        const auto visibility = (*window)->visibility();
        return visibility == framework::desktop::WindowVisibility::Visible ||
               visibility == framework::desktop::WindowVisibility::NotReported;
    });
}

void on_app_window_close_request(framework::desktop::CloseRequest& request) {
    if (request.handled)
        return;
    request.handled = true;
    if (skinned_player_shows()) {
        // Closed, not hidden: the user let the main window go, so closing the skinned player afterwards
        // brings the modern player back instead of quitting (only a main window the program hid means that).
        close_app_window();
        return;
    }
    framework::desktop::application_life().request_quit(0);
}

}  // namespace tolvex::windows
