#include "framework/desktop/app_restart.h"

#include "framework/log/log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace framework::desktop {

namespace {

constexpr std::string_view LOG_TARGET = "framework::launcher";

// The quit's bound may read it on its own thread while the engine thread still runs.
std::mutex g_requested_mutex;
std::optional<std::filesystem::path> g_requested;  // guarded by g_requested_mutex

}  // namespace

void request_restart(std::filesystem::path executable) {
    std::lock_guard lock(g_requested_mutex);
    g_requested = std::move(executable);
}

void restart_if_requested(char** argv) {
    std::optional<std::filesystem::path> executable;
    {
        std::lock_guard lock(g_requested_mutex);
        executable = std::exchange(g_requested, std::nullopt);
    }
    if (!executable)
        return;
    std::string program = executable->string();
    std::vector<char*> arguments{program.data()};
    for (char** argument = argv + (argv[0] ? 1 : 0); *argument != nullptr; ++argument)
        arguments.push_back(*argument);
    arguments.push_back(nullptr);
    log::info(LOG_TARGET, "restarting into " + program);
    // What is buffered would be lost with the old program's image.
    std::fflush(nullptr);
    ::execv(program.c_str(), arguments.data());
    log::error(LOG_TARGET, "cannot restart into " + program + ": " + std::strerror(errno));
}

void restart_or_exit(char** argv, int exit_code) {
    restart_if_requested(argv);
    std::fflush(nullptr);
    std::_Exit(exit_code);
}

}  // namespace framework::desktop
