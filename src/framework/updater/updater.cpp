#include "framework/updater/updater.h"

#include "framework/log/log.h"
#include "framework/updater/prompt_preferences.h"

namespace framework::updater {

namespace {

constexpr std::string_view CHECK_ERROR_TEXT =
    "An error occurred in retrieving update information. Please try again later.";

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// The first `count` characters (code points) of UTF-8 text, and whether anything was left out.
std::pair<std::string_view, bool> first_characters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t width = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
        at = std::min(text.size(), at + width);
    }
    return {text.substr(0, at), at < text.size()};
}

tasks::Task<> show_error(UpdaterHost& host, std::string message) {
    auto answer = host.ask({"Update Error!", std::move(message), {"OK"}});
    (void)co_await answer;
}

}  // namespace

tasks::Task<std::expected<FeedCheck, std::string>> UpdaterHost::check(UpdaterConfig config, std::string version,
                                                                      std::string locale) {
    return check_feed(std::move(config), std::move(version), std::move(locale));
}

std::string update_prompt_message(std::string_view app_name, std::string_view version, std::string_view running,
                                  std::string_view notes) {
    std::string message = std::string(app_name) + " " + std::string(version) + " is now available\u2014you have " +
                          std::string(running) + ".";
    const std::string_view trimmed = trim(notes);
    if (!trimmed.empty()) {
        const auto [shown, cut] = first_characters(trimmed, MAX_SHOWN_NOTES);
        message += "\n\n";
        message += shown;
        if (cut)
            message += "\u2026";
    }
    return message;
}

tasks::Task<> check_and_prompt(UpdateCheckOptions options, std::shared_ptr<UpdaterHost> host) {
    const bool background = options.background.value_or(false);
    const auto config = host->config();
    if (!config) {
        log::info(UPDATER_LOG_TARGET, "updater: the app does not update here: no prompt");
        co_return;
    }
    const std::filesystem::path data_folder = host->data_folder();
    // The preferences' folder is made up front, so a folder that cannot be written is known early.
    if (auto kept = write_prompt_preferences(data_folder, read_prompt_preferences(data_folder)); !kept)
        log::warn(UPDATER_LOG_TARGET, "updater: cannot keep the prompt's preferences: " + kept.error());

    const std::string running = host->running_version();
    auto checking = host->check(*config, running, options.locale);
    const auto checked = co_await std::move(checking);
    if (!checked) {
        log::warn(UPDATER_LOG_TARGET, "updater: check: " + checked.error());
        if (!background)
            co_await show_error(*host, std::string(CHECK_ERROR_TEXT) + "\n\n" + checked.error());
        co_return;
    }
    const std::string name = host->app_name();
    if (!checked->update) {
        log::info(UPDATER_LOG_TARGET, "updater: " + running + " is the newest version");
        if (!background) {
            auto answer = host->ask(
                {"You're up to date!", name + " " + running + " is currently the newest version available.", {"OK"}});
            (void)co_await answer;
        }
        co_return;
    }
    const AvailableUpdate& update = *checked->update;
    PromptPreferences preferences = read_prompt_preferences(data_folder);
    if (background && preferences.skipped == update.version) {
        log::info(UPDATER_LOG_TARGET, "updater: version " + update.version + " was skipped");
        co_return;
    }
    const bool in_place = host->installable_in_place();
    auto answer = host->ask({"A new version of " + name + " is available!",
                             update_prompt_message(name, update.version, running, update.notes),
                             {in_place ? "Install Update" : "Update", "Skip This Version", "Remind Me Later"}});
    const std::optional<std::size_t> pressed = co_await answer;
    if (pressed == 1u) {
        preferences.skipped = update.version;
        if (auto kept = write_prompt_preferences(data_folder, preferences); !kept)
            log::warn(UPDATER_LOG_TARGET, "updater: cannot keep the prompt's preferences: " + kept.error());
        co_return;
    }
    if (pressed != 0u)
        co_return;
    if (!in_place) {
        if (!update.asset_address.starts_with("https://")) {
            log::warn(UPDATER_LOG_TARGET, "updater: not opening " + update.asset_address + ": not an https address");
            co_return;
        }
        host->open_address(update.asset_address);
        co_return;
    }
    co_await show_error(*host, "installing in place is not available in this build");
}

}  // namespace framework::updater
