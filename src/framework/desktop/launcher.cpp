#include "framework/desktop/launcher.h"

#include "framework/core/data_folder.h"
#include "framework/core/private_folder.h"
#include "framework/desktop/app_restart.h"
#include "framework/desktop/app_session.h"
#include "framework/desktop/data_folder_start.h"
#include "framework/desktop/linux_desktop_backend.h"
#include "framework/desktop/media_command_queue.h"
#include "framework/desktop/mpris_backend.h"
#include "framework/desktop/quit_bound.h"
#include "framework/desktop/quit_signals.h"
#include "framework/desktop/single_instance.h"
#include "framework/desktop/start_refusal.h"
#include "framework/log/log.h"
#include "framework/reactive/runtime.h"
#include "framework/storage/storage.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/real_clock.h"
#include "framework/ui/accessibility/install_accessibility.h"
#include "framework/ui/animation/animation_clock.h"
#include "framework/ui/canvas/software_gl.h"
#include "framework/web/browser_arguments.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace framework::desktop {

namespace {

// Media controls for a desktop whose session bus did not answer: publishing shows nothing.
class UnavailableMediaControls final : public MediaControlsBackend {
public:
    bool is_available() const override { return false; }
    void set_position_source(std::function<std::int64_t()>) override {}
    void publish(const MediaSessionState&, MediaChanges) override {}
};

std::string display_name(const LaunchConfig& config) {
    if (config.app_info && config.app_info->name && !config.app_info->name->empty())
        return *config.app_info->name;
    return config.app_id;
}

// The media controls' bus name element: the display name's ASCII letters and digits, lower-cased.
std::string bus_name_suffix(const LaunchConfig& config) {
    std::string suffix;
    for (char c : display_name(config))
        if (std::isalnum(static_cast<unsigned char>(c)))
            suffix.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    if (suffix.empty() || std::isdigit(static_cast<unsigned char>(suffix.front())))
        suffix.insert(0, "app");
    return suffix;
}

// The session bus, without letting the bus library start one: with no address in the environment it
// runs dbus-launch on X11, which costs the start-up a new bus daemon that then outlives the program.
// The systemd user bus socket counts as the session bus, as the bus library itself reads it.
QDBusConnection session_bus() {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return QDBusConnection::sessionBus();
    const QString runtime_folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtime_folder + QStringLiteral("/bus");
    if (!runtime_folder.isEmpty() && QFileInfo(socket).exists())
        return QDBusConnection::connectToBus(QStringLiteral("unix:path=") + socket, QStringLiteral("session-socket"));
    return QDBusConnection(QStringLiteral("no-session-bus"));  // a connection that is not connected
}

// A connection of its own to the session bus under `name`, found as session_bus() finds the bus.
QDBusConnection own_session_connection(const QString& name) {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    const QString runtime_folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtime_folder + QStringLiteral("/bus");
    if (!runtime_folder.isEmpty() && QFileInfo(socket).exists())
        return QDBusConnection::connectToBus(QStringLiteral("unix:path=") + socket, name);
    return QDBusConnection(name);  // not connected
}

std::shared_ptr<MediaControls> make_media_controls(const LaunchConfig& config) {
    const MprisIdentity identity{bus_name_suffix(config), display_name(config), config.app_id};
    // The media controls answer any peer on the bus: they get a connection of their own, so that what
    // a peer sends them cannot reach the other desktop services.
    auto backend = MprisBackend::create(own_session_connection, identity, media_command_queue());
    if (backend)
        return std::make_shared<MediaControls>(*backend);
    log::info(LAUNCHER_LOG_TARGET, "media controls: " + backend.error().message);
    return std::make_shared<MediaControls>(std::make_shared<UnavailableMediaControls>());
}

std::vector<std::string> arguments_of(int argc, char** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

// The storage's last write, waited for within its bound.
void write_last_changes() {
    if (storage::flush_storage(storage::FLUSH_BOUND))
        return;
    // A store that keeps changes in memory (another copy writes it, it could not be read, it held a
    // record it could not read) did not run out of time: its changes were never to reach the disk.
    if (storage::storage_keeps_changes_in_memory())
        log::warn(LAUNCHER_LOG_TARGET,
                  "storage: changes of this run were kept in memory only and did not reach the disk");
    else
        log::warn(LAUNCHER_LOG_TARGET, "storage: the last changes did not reach the disk within 2 s");
}

int run_program(int argc, char** argv, const LaunchConfig& config) {
    // 1. The data folder, where the storage, the log, the lock and every collection live. A failure of
    // the moment is tried again a few times; a folder someone else can change would let them plant links
    // that our writes follow, and one the disk would not make cannot be used: the start gives up, and
    // says why on standard error, whatever the log filter says, and in a dialog.
    const auto ready =
        prepare_data_folder_for_start([](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); });
    if (!ready) {
        tell_start_refused(argc, argv, display_name(config), ready.error().message);
        return 1;
    }
    log::info(LAUNCHER_LOG_TARGET, "starting " + display_name(config) + " in " + core::data_folder().string());
    // Once the quit has begun, everything after it (the hooks, the root's closing, the joins of the
    // threads, the application's end) has a bounded time; past it the storage still gets its last write,
    // and a newly installed version still starts.
    QuitBound quit_bound(QuitBound::DEFAULT_BOUND, write_last_changes,
                         [argv](int exit_code) { restart_or_exit(argv, exit_code); });
    // 2. The web engine's browser arguments and the software GL's thread count are set before the
    //    application and its threads exist (the early work below is a thread too: the environment is not
    //    changed under it); the launcher does not load the engine.
    web::prepare_web_engine();
    ui::canvas::prepare_software_gl();
    const std::shared_ptr<void> started_early = config.before_application ? config.before_application() : nullptr;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromStdString(display_name(config)));
    if (config.app_info && config.app_info->version)
        QApplication::setApplicationVersion(QString::fromStdString(*config.app_info->version));
    QGuiApplication::setDesktopFileName(QString::fromStdString(config.app_id));

    // 3. One copy per data folder: a later launch hands its arguments over and leaves. The instance reaches
    //    the folder through the descriptor step 1 opened and checked.
    const auto data_folder = core::data_folder_handle();
    SingleInstance instance(
        core::FolderHandle(data_folder ? ::fcntl(*data_folder, F_DUPFD_CLOEXEC, 0) : -1, core::data_folder()));
    const auto role = instance.claim(arguments_of(argc, argv));
    if (!role) {
        log::error(LAUNCHER_LOG_TARGET, "single instance: " + role.error().message);
        tell_start_refused(argc, argv, display_name(config), role.error().message);
        return 1;
    }
    if (*role == SingleInstance::Role::Forwarded) {
        log::info(LAUNCHER_LOG_TARGET, "another copy is running; it was asked to show its window");
        return 0;
    }

    // 4. The engine thread's services, each after what it needs.
    reactive::Runtime runtime;
    // Screen readers find the windows' controls; nothing is made until one asks.
    ui::install_accessibility();
    tasks::RealClock clock;
    tasks::Executor executor(clock);
    ui::animation::AnimationClock animation;
    ApplicationLife life;
    life.add_listener([&quit_bound](const AppEvent& event) {
        if (event.kind == AppEventKind::Quit)
            quit_bound.arm();
    });
    life.set_hook_observer([&quit_bound](const std::string& name) { quit_bound.step("the quit hook `" + name + "`"); });
    apply_quit_mode(config.quit_mode.value_or(QuitMode::Platform));
    const LoginItemSpec login_item{
        config.app_id, display_name(config), QCoreApplication::applicationFilePath().toStdString(), {}};
    DesktopServices desktop(std::make_unique<LinuxDesktopBackend>(login_item, session_bus()));
    const auto media = make_media_controls(config);
    instance.set_message_handler([&life](std::vector<std::string> arguments) {
        log::info(LAUNCHER_LOG_TARGET, "a later launch asked for the window");
        life.emit_event(AppEvent{AppEventKind::SecondInstance, std::move(arguments)});
    });
    auto watch = QuitSignalWatch::install([&life](int signal_number) {
        log::info(LAUNCHER_LOG_TARGET, "signal " + std::to_string(signal_number) + ": quitting");
        life.request_quit(0);
    });
    if (!watch)
        log::warn(LAUNCHER_LOG_TARGET, "quit signals: " + watch.error().message);

    // 5. The core, the theme and the locales, then the root, once; then the loop.
    int exit_code = 0;
    {
        AppSession session(config, AppCoreParts{config.app_id, config.app_info, &life, &desktop, media});
        animation.set_reduced_motion_source([] { return environment().prefers_reduced_motion; });
        session.mount(config.root);
        exit_code = application.exec();
        quit_bound.arm(exit_code);
        // The loop can end without a quit request (the last window closed): the hooks run all the same.
        life.run_quit_hooks();
        quit_bound.step("the closing of the root");
        session.unmount();
    }

    // 6. What must outlive the program's own objects: the storage's last write and the web profiles.
    quit_bound.step("the storage's last write");
    write_last_changes();
    quit_bound.step("the web engine's closing");
    web::close_web_engine();
    quit_bound.step("the end of the program's services and threads");
    log::info(LAUNCHER_LOG_TARGET, "quit with exit code " + std::to_string(exit_code));
    return exit_code;
}

}  // namespace

int launch(int argc, char** argv, const LaunchConfig& config) {
    const int exit_code = run_program(argc, argv, config);
    // A newly installed version starts only now, once this copy's single-instance lock is gone.
    restart_if_requested(argv);
    return exit_code;
}

}  // namespace framework::desktop
