/*
 * Starts update checks on a timer and on request. Both ways build their options through
 * update_check_options and pass them to a replaceable `run` function, and the periodic one also
 * marks them as background. Each spawned closure holds its own `run`.
 */
#include "updates/update_checks.h"

#include "framework/core/utf8_code_point.h"
#include "framework/desktop/app_core.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"

namespace tolvex::updates {

namespace fw = framework;

namespace {

// Decodes one code point after another and stops at the first invalid one; an empty text passes.
bool is_utf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto point = fw::core::decode_utf8_code_point(text, at);
        if (!point.is_valid)
            return false;
        at += point.length;
    }
    return true;
}

}  // namespace

std::string locale_for_updates(const std::optional<std::string>& locale) {
    if (!locale)
        return {};
    return is_utf8(*locale) ? *locale : std::string(FALLBACK_LOCALE);
}

UpdateCheckOptions update_check_options() {
    return UpdateCheckOptions{std::nullopt, locale_for_updates(fw::desktop::environment_untracked().locale),
                              std::nullopt};
}

CheckAndPrompt desktop_check_and_prompt() {
    return [](UpdateCheckOptions options) {
        return fw::updater::check_and_prompt(std::move(options), fw::updater::desktop_updater_host());
    };
}

fw::tasks::Task<> update_check_task(CheckAndPrompt run) {
    co_await fw::tasks::sleep_until(fw::tasks::clock().now() + FIRST_CHECK_DELAY);
    while (true) {
        // The options are built anew each round, so a locale that changed in the meantime reaches
        // the next check.
        UpdateCheckOptions options = update_check_options();
        options.background = true;
        co_await run(std::move(options));
        // The clock is read after the awaited check has ended, so a long check postpones the next
        // one and this loop never overlaps its own checks.
        co_await fw::tasks::sleep_until(fw::tasks::clock().now() + CHECK_PERIOD);
    }
}

void start_update_checks(fw::reactive::Owner scope, CheckAndPrompt run) {
    (void)fw::tasks::spawn_local([run = std::move(run)] { return update_check_task(run); }, scope);
}

void check_updates_now(CheckAndPrompt run) {
    (void)fw::tasks::spawn_local([run = std::move(run)] { return run(update_check_options()); });
}

}  // namespace tolvex::updates
