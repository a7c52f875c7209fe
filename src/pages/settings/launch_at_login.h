#pragma once
// The settings page's open-at-login section. The setting lives in the desktop (its autostart entry),
// never in the settings: the section asks the desktop service once and shows its row only after the
// answer (a failed query counts as off, logged, no toast). A flip shows at once and asks the service;
// a refusal puts the switch back and shows one error toast. Every flip is its own task.
// Engine thread only; the flags and tasks belong to the owner current when the section is built.

#include "framework/reactive/signal.h"
#include "framework/ui/element/element.h"

namespace tolvex::pages {

inline constexpr const char* LAUNCH_AT_LOGIN_ROW_TEST_ID = "settings-launch-at-login";
inline constexpr const char* LAUNCH_AT_LOGIN_SWITCH_TEST_ID = "settings-launch-at-login-switch";

[[nodiscard]] framework::ui::Element launch_at_login_section();
// The row: its divider, texts and switch bound to `on`.
[[nodiscard]] framework::ui::Element launch_at_login_row(framework::reactive::Signal<bool> on);
// The switch's change: `on` takes the new value at once, then a task asks the service for it.
void change_launch_at_login(framework::reactive::Signal<bool> on, bool requested);

}  // namespace tolvex::pages
