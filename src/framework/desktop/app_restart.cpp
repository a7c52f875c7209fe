#include "framework/desktop/app_restart.h"

#include "framework/log/log.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace framework::desktop {

namespace {

std::optional<std::filesystem::path>& requested() {
    static std::optional<std::filesystem::path> executable;
    return executable;
}

}  // namespace

void request_restart(std::filesystem::path executable) {
    requested() = std::move(executable);
}

void restart_if_requested(char** argv) {
    const auto executable = std::exchange(requested(), std::nullopt);
    if (!executable)
        return;
    std::string program = executable->string();
    std::vector<char*> arguments{program.data()};
    for (char** argument = argv + (argv[0] ? 1 : 0); *argument != nullptr; ++argument)
        arguments.push_back(*argument);
    arguments.push_back(nullptr);
    ::execv(program.c_str(), arguments.data());
    log::error("framework::launcher", "cannot restart into " + program + ": " + std::strerror(errno));
}

}  // namespace framework::desktop
