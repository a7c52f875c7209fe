#pragma once
// Where this copy of the program lives, and whether an update may replace it there: only a
// self-contained folder (the executable with its "assets" folder beside it) that the user owns and can
// write, together with the folder around it, outside the system's prefixes and outside a build tree.
// A copy under /usr, /opt and the like is the system's to update; the updater only points at the release.
// Pure checks of the file system; any thread.

#include "framework/updater/update_error.h"

#include <expected>
#include <filesystem>
#include <string>

namespace framework::updater {

struct InstalledApp {
    std::filesystem::path folder;  // the self-contained folder, replaced whole by an update
    std::string executable_name;   // the executable's file name in it
};

// `executable` is the running executable's absolute path. The error (NotInPlace) says why this copy stays
// as it is.
[[nodiscard]] std::expected<InstalledApp, UpdateError> find_installed_app(const std::filesystem::path& executable);

}  // namespace framework::updater
