// A small program the desktop tests start as a separate process, because what they test is between
// processes: "single-instance <folder> [arguments]" claims the instance of a data folder and reports
// its role (the first instance then waits for one later launch); "quit-hooks <file>" watches the
// quit signals and writes what its quit listeners and hooks did to <file>; "stuck-quit <file>" does the
// same with a hook that never returns, under the quit's bound as the launcher sets it (300 ms here);
// "stuck-restart <file> <program>" does so after a restart into <program> was asked for, as the updater
// asks once it installed a version.

#include "framework/desktop/app_restart.h"
#include "framework/desktop/application_life.h"
#include "framework/desktop/quit_bound.h"
#include "framework/desktop/quit_signals.h"
#include "framework/desktop/single_instance.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace framework::desktop;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

int single_instance(const std::string& folder, std::vector<std::string> arguments) {
    // Wired as the launcher wires it: a later launch becomes the second-instance event.
    ApplicationLife life;
    life.add_listener([](const AppEvent& event) {
        if (event.kind != AppEventKind::SecondInstance)
            return;
        std::string line = "second instance";
        for (const auto& argument : event.arguments)
            line += " [" + argument + "]";
        say(line);
        QCoreApplication::exit(0);
    });
    SingleInstance instance(folder);
    instance.set_message_handler([&life](std::vector<std::string> received) {
        life.emit_event(AppEvent{AppEventKind::SecondInstance, std::move(received)});
    });
    auto role = instance.claim(arguments);
    if (!role) {
        say("error " + role.error().message);
        return 3;
    }
    if (*role == SingleInstance::Role::Forwarded) {
        say("forwarded");
        return 0;
    }
    say("first");
    return QCoreApplication::exec();
}

int quit_hooks(const std::string& file) {
    auto append = [file](const std::string& line) {
        std::ofstream out(file, std::ios::app);
        out << line << "\n";
    };
    ApplicationLife life;
    life.add_listener([append](const AppEvent& event) {
        if (event.kind == AppEventKind::Quit)
            append("quit event");
    });
    life.add_quit_hook("storage", [append] { append("storage flushed"); });
    life.add_quit_hook("threads", [append] { append("threads joined"); });
    auto watch = QuitSignalWatch::install([&life](int signal_number) {
        say("signal " + std::to_string(signal_number));
        life.request_quit(0);
    });
    if (!watch) {
        say("error " + watch.error().message);
        return 3;
    }
    say("ready");
    const int exit_code = QCoreApplication::exec();
    life.run_quit_hooks();
    return exit_code;
}

int stuck_quit(const std::string& file, char** argv) {
    auto append = [file](const std::string& line) {
        std::ofstream out(file, std::ios::app);
        out << line << "\n";
    };
    // Wired as the launcher wires it.
    QuitBound bound(
        std::chrono::milliseconds(300), [append] { append("last words"); },
        [argv](int exit_code) { restart_or_exit(argv, exit_code); });
    ApplicationLife life;
    life.add_listener([append, &bound](const AppEvent& event) {
        if (event.kind != AppEventKind::Quit)
            return;
        append("quit event");
        bound.arm();
    });
    life.set_hook_observer([&bound](const std::string& name) { bound.step("the quit hook `" + name + "`"); });
    life.add_quit_hook("storage", [append] { append("storage flushed"); });
    life.add_quit_hook("stuck", [] {
        // A join that never returns.
        std::mutex never;
        std::condition_variable woken;
        std::unique_lock lock(never);
        woken.wait(lock, [] { return false; });
    });
    auto watch = QuitSignalWatch::install([&life](int) { life.request_quit(0); });
    if (!watch) {
        say("error " + watch.error().message);
        return 3;
    }
    say("ready");
    const int exit_code = QCoreApplication::exec();
    bound.arm(exit_code);
    life.run_quit_hooks();
    return exit_code;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() >= 2 && arguments[0] == "single-instance")
        return single_instance(arguments[1], std::vector<std::string>(arguments.begin() + 2, arguments.end()));
    if (arguments.size() == 2 && arguments[0] == "quit-hooks")
        return quit_hooks(arguments[1]);
    if (arguments.size() == 2 && arguments[0] == "stuck-quit")
        return stuck_quit(arguments[1], argv);
    if (arguments.size() == 3 && arguments[0] == "stuck-restart") {
        request_restart(arguments[2]);
        return stuck_quit(arguments[1], argv);
    }
    say("usage: single-instance <folder> [arguments] | quit-hooks <file> | stuck-quit <file> | "
        "stuck-restart <file> <program>");
    return 2;
}
