/*
 * Turns the desktop service's open callback into a future of bool, dropping the error's details,
 * and waits for it in a spawned task on a press.
 */
#include "pages/settings/settings_links.h"

#include "framework/desktop/app_core.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/task.h"

namespace tolvex::pages {

namespace fw = framework;

framework::tasks::Future<bool> open_url(std::string address) {
    auto [promise, future] = fw::tasks::make_future<bool>();
    fw::desktop::desktop_services().open_address(
        address, [promise](std::expected<void, fw::desktop::DesktopError> answer) { promise.set(answer.has_value()); });
    return std::move(future);
}

void open_website() {
    (void)fw::tasks::spawn_local([]() -> fw::tasks::Task<> {
        // The future is a local of the coroutine, so it stays alive until the answer arrives.
        auto opened = open_url(std::string(WEBSITE_ADDRESS));
        (void)co_await opened;
    });
}

}  // namespace tolvex::pages
