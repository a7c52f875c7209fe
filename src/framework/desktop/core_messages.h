#pragma once
// The program hands its theme and its appearance to the framework as messages queued to the core:
// each takes effect on a later turn of the engine thread, when the core processes its queue, and every
// bound colour and radius then follows without a view being rebuilt. Messages sent in one turn apply
// in the order they were sent.
// Engine thread only.

#include "framework/ui/theme/theme.h"
#include "framework/ui/theme/theme_state.h"

namespace framework::desktop {

void send_theme(ui::Theme theme);
void send_appearance(ui::AppearanceSetting setting);

}  // namespace framework::desktop
