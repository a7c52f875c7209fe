#include "framework/updater/updater.h"

#include "framework/log/log.h"
#include "framework/tasks/blocking.h"
#include "framework/updater/checked_download.h"
#include "framework/updater/install_update.h"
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

CheckedDownload downloads_of(const std::shared_ptr<UpdaterHost>& host) {
    return [host](std::string address, std::optional<std::uint64_t> size, std::optional<std::string> sha256) {
        return host->download(std::move(address), size, std::move(sha256));
    };
}

std::string cannot_install(const std::string& version, const std::string& error) {
    return "updater: cannot install version " + version + ": " + error;
}

// A release refused for what its files are, by a quiet install or by "Install Update": fetching the same
// asset again gives the same bytes, so quiet installs leave it until the feed names another. A failure
// that may pass (a dropped connection, a full disk) is not kept, and the next check tries again. For the
// run, beside the prompt's file whose form stays as it is. Engine thread.
struct RefusedRelease {
    std::string version;
    FeedAsset asset;
    std::string address;

    bool operator==(const RefusedRelease&) const = default;
};

std::optional<RefusedRelease>& refused_release() {
    static std::optional<RefusedRelease> refused;
    return refused;
}

RefusedRelease release_of(const AvailableUpdate& update) {
    return {update.version, update.asset, update.asset_address};
}

void note_failure(const RefusedRelease& release, const UpdateError& error) {
    if (!is_passing_failure(error.kind))
        refused_release() = release;
}

// The version a quiet install has staged for the quit, so later background checks in the same run do
// not stage it again; cleared once the quit has installed it. Engine thread.
std::optional<std::string>& version_installing_at_quit() {
    static std::optional<std::string> version;
    return version;
}

// Stages the release now and swaps it in as the program quits.
tasks::Task<> install_at_quit(std::shared_ptr<UpdaterHost> host, AvailableUpdate update, InstalledApp app,
                              std::string running, std::string feed_address) {
    const std::string version = update.version;
    if (version_installing_at_quit() == version) {
        log::info(UPDATER_LOG_TARGET, "updater: version " + version + " installs as the app quits");
        co_return;
    }
    const RefusedRelease release = release_of(update);
    if (refused_release() == release) {
        log::info(UPDATER_LOG_TARGET, "updater: version " + version + std::string(REFUSED_RELEASE_LOG));
        co_return;
    }
    auto staging =
        stage_update(std::move(update), app, std::move(running), std::move(feed_address), downloads_of(host));
    auto staged = co_await std::move(staging);
    if (!staged) {
        note_failure(release, staged.error());
        log::warn(UPDATER_LOG_TARGET, cannot_install(version, staged.error()));
        co_return;
    }
    version_installing_at_quit() = version;
    host->at_quit([app, staged = *staged, version] {
        // "Install Update" may have installed a release since; then the staged copy is not wanted.
        if (version_installing_at_quit() != version) {
            discard_staged(staged);
            return;
        }
        version_installing_at_quit().reset();
        if (auto installed = install_staged(app, staged); !installed)
            log::warn(UPDATER_LOG_TARGET, cannot_install(version, installed.error()));
        else
            log::info(UPDATER_LOG_TARGET,
                      "updater: version " + version + " installed; the one before is in " + installed->string());
    });
    log::info(UPDATER_LOG_TARGET, "updater: version " + version + " installs as the app quits");
}

// "Install Update": stages, swaps and restarts into the new version; any failure is shown and the
// running version stays.
tasks::Task<> install_now(std::shared_ptr<UpdaterHost> host, AvailableUpdate update, std::string running,
                          std::string feed_address) {
    const std::string version = update.version;
    const auto app = host->installed_app();
    if (!app) {
        co_await show_error(*host, "this copy of the app cannot be updated in place");
        co_return;
    }
    const RefusedRelease release = release_of(update);
    auto staging =
        stage_update(std::move(update), *app, std::move(running), std::move(feed_address), downloads_of(host));
    auto staged = co_await std::move(staging);
    if (!staged) {
        note_failure(release, staged.error());
        log::warn(UPDATER_LOG_TARGET, cannot_install(version, staged.error()));
        co_await show_error(*host, staged.error());
        co_return;
    }
    auto swapping = tasks::spawn_blocking([app = *app, staged = *staged] { return install_staged(app, staged); });
    auto installed = co_await swapping;
    std::expected<std::filesystem::path, UpdateError> old =
        installed ? std::move(*installed)
                  : std::unexpected(UpdateError{UpdateErrorKind::System, std::string(installed.error())});
    if (!old) {
        log::warn(UPDATER_LOG_TARGET, cannot_install(version, old.error()));
        co_await show_error(*host, old.error());
        co_return;
    }
    // A quiet install waiting for the quit would now put an older copy back.
    version_installing_at_quit().reset();
    log::info(UPDATER_LOG_TARGET,
              "updater: version " + version + " installed; the one before is in " + old->string() + "; restarting");
    host->restart(app->folder / app->executable_name);
}

}  // namespace

tasks::Task<std::expected<FeedCheck, UpdateError>> UpdaterHost::check(UpdaterConfig config, std::string version,
                                                                      std::string locale) {
    return check_feed(std::move(config), std::move(version), std::move(locale));
}

tasks::Task<std::expected<std::string, UpdateError>> UpdaterHost::download(std::string address,
                                                                           std::optional<std::uint64_t> size,
                                                                           std::optional<std::string> sha256) {
    return download_checked(std::move(address), size, std::move(sha256));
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
        // Why: a configuration that is refused (no key, a plain http feed) is a fault of the deployment.
        log::warn(UPDATER_LOG_TARGET, "updater: " + config.error());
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
    if (background && preferences.automatic) {
        if (const auto app = host->installed_app()) {
            co_await install_at_quit(host, update, *app, running, config->feed_address);
            co_return;
        }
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
    co_await install_now(host, update, running, config->feed_address);
}

}  // namespace framework::updater
