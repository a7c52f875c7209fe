#include "framework/desktop/core_messages.h"

#include "framework/tasks/executor.h"

#include <memory>
#include <utility>

namespace framework::desktop {

void send_theme(ui::Theme theme) {
    // A theme holds about fifty variables; the shared copy keeps the queued call cheap to move.
    auto shared = std::make_shared<ui::Theme>(std::move(theme));
    if (!tasks::post_to_engine([shared] { ui::install_theme(*shared); }))
        ui::install_theme(*shared);
}

void send_appearance(ui::AppearanceSetting setting) {
    if (!tasks::post_to_engine([setting] { ui::set_appearance(setting); }))
        ui::set_appearance(setting);
}

}  // namespace framework::desktop
