/*
 * Makes uniquely named folders beside the installed app and exchanges the app by renaming. The
 * staged app has to be complete before the swap, which moves folders whole and does not look
 * inside them. Between the two renames nothing stands at the installed path.
 */
#include "framework/updater/app_swap.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace framework::updater {

namespace {

std::optional<std::filesystem::path> make_folder_beside(const std::filesystem::path& installed,
                                                        std::string_view prefix) {
    // mkdtemp writes the random characters over the six X's in place, so the pattern then holds
    // the real name. The installed path must not end in a slash, or its parent_path would be the
    // app's folder itself.
    std::string pattern = (installed.parent_path() / prefix).string() + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::nullopt;
    return std::filesystem::path(pattern);
}

// Reads errno, so it must run before another call can change it.
std::string system_reason() {
    return std::strerror(errno);
}

}  // namespace

std::expected<std::filesystem::path, UpdateError> make_staging_folder(const std::filesystem::path& installed) {
    auto made = make_folder_beside(installed, STAGING_PREFIX);
    if (!made)
        return update_failure(UpdateErrorKind::System, "no free staging directory");
    return std::move(*made);
}

std::expected<std::filesystem::path, UpdateError> swap_app_folder(const std::filesystem::path& installed,
                                                                  const std::filesystem::path& staged_app) {
    // An empty folder made with a free name; renaming a folder onto an empty folder replaces it.
    const auto old = make_folder_beside(installed, OLD_PREFIX);
    if (!old)
        return update_failure(UpdateErrorKind::System,
                              "no free folder to move " + installed.string() + " aside: " + system_reason());
    if (std::rename(installed.c_str(), old->c_str()) != 0) {
        // Taken before the cleanup, which may overwrite errno.
        const std::string reason = system_reason();
        std::error_code ignored;
        std::filesystem::remove(*old, ignored);
        return update_failure(UpdateErrorKind::System, "cannot move " + installed.string() + " aside: " + reason);
    }
    if (std::rename(staged_app.c_str(), installed.c_str()) != 0) {
        const std::string reason = system_reason();
        // Undoing the first move also uses up the old folder's name, so nothing is left to remove.
        // If the undo fails too, the message is what tells the caller where the running version
        // is.
        if (std::rename(old->c_str(), installed.c_str()) != 0)
            return update_failure(UpdateErrorKind::System, "cannot move the new version into " + installed.string() +
                                                               ": " + reason + "; the running version stays in " +
                                                               old->string() + ": " + system_reason());
        return update_failure(UpdateErrorKind::System,
                              "cannot move the new version into " + installed.string() + ": " + reason);
    }
    // The previous version is still whole in this folder; removing it is left to the caller.
    return *old;
}

}  // namespace framework::updater
