#pragma once
// When the program looks for a newer release: a periodic check the root starts on a desktop (20 s after
// start, then 21600 s after each check and its dialogs have ended, on the monotonic clock), and one more
// check for each press of "Check for updates". All the work and every word the user sees is the
// updater's; the program passes the options (the interface locale, quiet for the periodic check) and
// ignores the outcome.
// Engine thread only; the tasks belong to the owner current when they start.

#include "framework/reactive/owner.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/task.h"
#include "framework/updater/updater.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::updates {

using framework::updater::UpdateCheckOptions;
// The updater's check and prompt; tests give a recording one.
using CheckAndPrompt = std::function<framework::tasks::Task<>(UpdateCheckOptions)>;

inline constexpr std::chrono::seconds FIRST_CHECK_DELAY{20};
inline constexpr std::chrono::seconds CHECK_PERIOD{21600};
inline constexpr std::string_view FALLBACK_LOCALE = "en-US";

// The locale as the environment holds it when its bytes are UTF-8 (none gives the empty text), else "en-US".
[[nodiscard]] std::string locale_for_updates(const std::optional<std::string>& locale);
// Channel none, the locale by the rule above, background none.
[[nodiscard]] UpdateCheckOptions update_check_options();

// The framework updater's check and prompt with the running program's host.
[[nodiscard]] CheckAndPrompt desktop_check_and_prompt();

// The periodic check; it loops until its owner drops it.
[[nodiscard]] framework::tasks::Task<> update_check_task(CheckAndPrompt run);
// Starts the periodic check under `scope` (the root's).
void start_update_checks(framework::reactive::Owner scope, CheckAndPrompt run = desktop_check_and_prompt());
// The "Check for updates" press: one more independent check; nothing waits on it.
void check_updates_now(CheckAndPrompt run = desktop_check_and_prompt());

}  // namespace tolvex::updates
