#pragma once
// The updater's one operation for the program: check and prompt. It reads the configured feed, then,
// as the options ask, stays quiet (a background check logs errors and "no update", and is silent about
// a skipped version) or talks to the user in its own fixed English dialogs: "Update Error!", "You're up
// to date!" and the update prompt with "Install Update" or "Update", "Skip This Version" and "Remind Me
// Later". A skipped version goes to "updates/prompt.json". "Update" opens the release's https address in
// the browser through the desktop service; a plain http address is never opened. "Install Update" (a
// copy in a self-contained folder of the user's) stages the release, swaps it in and restarts; with
// "automatic" kept, a background check stages it quietly and the swap waits for the program's quit. A
// quiet install that fails for what the release's files are (update_error.h: not a dropped connection or
// a full disk, which the next check tries again) is not fetched again in the run until the feed offers
// another asset; "Install Update" always tries.
// Engine thread only: a local task; its dialogs and the desktop are reached through UpdaterHost.

#include "framework/tasks/future.h"
#include "framework/tasks/task.h"
#include "framework/updater/feed_check.h"
#include "framework/updater/install_place.h"
#include "framework/updater/update_error.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace framework::updater {

inline constexpr std::string_view UPDATER_LOG_TARGET = "updater";
inline constexpr std::size_t MAX_SHOWN_NOTES = 600;
inline constexpr std::string_view REFUSED_RELEASE_LOG = " was refused; it is not fetched again until the feed changes";

struct UpdateCheckOptions {
    std::optional<std::string> channel;  // none: the configured feed
    std::string locale;                  // picks the release notes
    std::optional<bool> background;      // true: quiet; none reads as false
};

// A dialog the updater shows: title, message and buttons, the first the default.
struct UpdaterDialog {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
};

// What the updater needs around it. The desktop host shows alerts on the main window and opens
// addresses through the desktop service; tests record.
class UpdaterHost {
public:
    virtual ~UpdaterHost() = default;
    // The configuration, or why this copy does not update (then only an info line is logged).
    virtual std::expected<UpdaterConfig, UpdateError> config() = 0;
    virtual std::string app_name() = 0;
    virtual std::string running_version() = 0;
    virtual std::filesystem::path data_folder() = 0;
    // The copy an update may replace in place; none: it stays as it is and "Update" opens the release.
    virtual std::optional<InstalledApp> installed_app() { return std::nullopt; }
    // Whether an update can replace this copy in place.
    virtual bool installable_in_place() { return installed_app().has_value(); }
    // Answers with the pressed button's index, or none when dismissed.
    virtual tasks::Future<std::optional<std::size_t>> ask(UpdaterDialog dialog) = 0;
    virtual void open_address(const std::string& address) = 0;
    // Runs the feed check (the HTTP client by default).
    virtual tasks::Task<std::expected<FeedCheck, UpdateError>> check(UpdaterConfig config, std::string version,
                                                                     std::string locale);
    // Fetches a file the manifest names, held to its length and hash (the HTTP client by default).
    virtual tasks::Task<std::expected<std::string, UpdateError>> download(std::string address,
                                                                          std::optional<std::uint64_t> size,
                                                                          std::optional<std::string> sha256);
    // Quits, then starts `executable` (the new version) in place of this process.
    virtual void restart(const std::filesystem::path& executable) = 0;
    // Runs `work` while the program quits.
    virtual void at_quit(std::function<void()> work) = 0;
};

// The prompt's message: "<name> <new> is now available—you have <running>." and, when the notes are not
// blank, two line breaks and the trimmed notes, their first 600 characters and "…" when longer.
[[nodiscard]] std::string update_prompt_message(std::string_view app_name, std::string_view version,
                                                std::string_view running, std::string_view notes);

[[nodiscard]] tasks::Task<> check_and_prompt(UpdateCheckOptions options, std::shared_ptr<UpdaterHost> host);

// The host of the running program: the compiled-in or named configuration, the executable's name, the
// application record's version, alerts on the main window.
[[nodiscard]] std::shared_ptr<UpdaterHost> desktop_updater_host();

}  // namespace framework::updater
