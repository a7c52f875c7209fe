// The updater's host in the running program: dialogs on the main window, addresses through the desktop
// service, the version of the application record and the name of the executable; installs in place
// when the executable stands in a self-contained folder of the user's, restarts through the launcher.

#include "framework/core/data_folder.h"
#include "framework/desktop/app_core.h"
#include "framework/desktop/app_restart.h"
#include "framework/desktop/window_registry.h"
#include "framework/log/log.h"
#include "framework/ui/controls/alert_dialog.h"
#include "framework/updater/test_version_file.h"
#include "framework/updater/updater.h"

#include <system_error>

namespace framework::updater {

namespace {

// The error_code overload makes a failed read an empty path instead of an exception. The app name,
// the test version and the in-place check below all start from this path.
std::filesystem::path executable_path() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

// stem() drops the last extension only: "notes.tar.gz" would show as "notes.tar". An empty path
// has an empty stem and gets the generic name.
std::string executable_name() {
    const auto path = executable_path();
    if (path.stem().empty())
        return "The app";
    return path.stem().string();
}

class DesktopUpdaterHost final : public UpdaterHost {
public:
    // The version is checked before the configuration is loaded, so a program without one gets
    // Unconfigured whatever load_updater_config() would return.
    std::expected<UpdaterConfig, UpdateError> config() override {
        if (running_version().empty())
            return std::unexpected(UpdateError{UpdateErrorKind::Unconfigured, "no version in the application record"});
        return load_updater_config();
    }
    std::string app_name() override { return executable_name(); }
    // A version from the test file wins over the application record. An empty string stands for no
    // version, which config() turns into an error.
    std::string running_version() override {
        if (auto marked = test_version_file(executable_path()))
            return *marked;
        const auto info = desktop::application_info();
        return info && info->version ? *info->version : std::string();
    }
    std::filesystem::path data_folder() override { return core::data_folder(); }
    // The reason for a refusal goes to the log; the caller sees only nullopt.
    std::optional<InstalledApp> installed_app() override {
        auto found = find_installed_app(executable_path());
        if (!found) {
            log::info(UPDATER_LOG_TARGET, "updater: not installing in place: " + found.error());
            return std::nullopt;
        }
        return std::move(*found);
    }
    // The future resolves with nullopt at once when there is no surface to show a dialog on;
    // otherwise the dialog's on_close resolves it.
    tasks::Future<std::optional<std::size_t>> ask(UpdaterDialog dialog) override {
        // A structured binding is not moved implicitly by return, hence the explicit moves of
        // `future` below.
        auto [promise, future] = tasks::make_future<std::optional<std::size_t>>();
        const auto window = desktop::main_window();
        if (!window || !window->is_open() || (*window)->surface() == nullptr) {
            log::warn(UPDATER_LOG_TARGET, "updater: no window to ask in: " + dialog.title);
            promise.set(std::nullopt);
            return std::move(future);
        }
        log::info(UPDATER_LOG_TARGET, "updater: asking \"" + dialog.title + "\"");
        ui::AlertProps props;
        props.title = std::move(dialog.title);
        props.message = std::move(dialog.message);
        props.buttons = std::move(dialog.buttons);
        // With several buttons the last one cancels: of three, index 2. A lone button leaves the
        // field at its default.
        if (props.buttons.size() > 1)
            props.cancel_button = props.buttons.size() - 1;
        // The promise is captured by copy because the dialog can close after this call has
        // returned.
        props.on_close = [promise](std::optional<std::size_t> answer) { promise.set(answer); };
        (void)ui::show_alert(*(*window)->surface(), std::move(props));
        return std::move(future);
    }
    void open_address(const std::string& address) override {
        desktop::desktop_services().open_address(address, [](auto) {});
    }
    // The restart is requested first, so the request is already made when the quit begins.
    void restart(const std::filesystem::path& executable) override {
        desktop::request_restart(executable);
        desktop::application_life().request_quit(0);
    }
    void at_quit(std::function<void()> work) override {
        (void)desktop::application_life().add_quit_hook("updater: install at quit", std::move(work));
    }
};

}  // namespace

std::shared_ptr<UpdaterHost> desktop_updater_host() {
    return std::make_shared<DesktopUpdaterHost>();
}

}  // namespace framework::updater
