/*
 * Checks the executable's path as text first, then what the file system says about its folder. The
 * first check that fails ends the search with a NotInPlace error whose text gives the reason. What
 * passes is the normalized folder and the executable's file name, which staging and the swap then
 * build on. Nothing is created or changed here.
 */
#include "framework/updater/install_place.h"

#include <array>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace framework::updater {

namespace {

// Folders the system's package manager (or a read-only image) owns.
constexpr std::array<std::string_view, 14> SYSTEM_PREFIXES = {"/usr",   "/bin",    "/sbin", "/lib", "/lib32",
                                                              "/lib64", "/libx32", "/opt",  "/etc", "/var",
                                                              "/snap",  "/nix",    "/gnu",  "/app"};

// The character after the prefix must be a slash, so /usr/share is under /usr while /usrdata is
// not.
bool is_under(const std::filesystem::path& path, std::string_view prefix) {
    const std::string text = path.string();
    return text == prefix || (text.starts_with(prefix) && text.size() > prefix.size() && text[prefix.size()] == '/');
}

// lstat looks at the entry itself, so a symbolic link to a folder fails the S_ISDIR test.
bool is_own_writable_folder(const std::filesystem::path& folder) {
    struct stat status {};
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

std::expected<InstalledApp, UpdateError> find_installed_app(const std::filesystem::path& executable) {
    if (!executable.is_absolute() || executable.filename().empty())
        return update_failure(UpdateErrorKind::NotInPlace,
                              executable.string() + ": not an absolute path to the executable");
    // Normalized before the prefix test, so /home/a/../../usr/b/run is judged as the folder
    // /usr/b.
    const std::filesystem::path folder = executable.lexically_normal().parent_path();
    for (const std::string_view prefix : SYSTEM_PREFIXES) {
        if (is_under(folder, prefix))
            return update_failure(UpdateErrorKind::NotInPlace,
                                  folder.string() + " is under the system prefix " + std::string(prefix));
    }
    if (folder == folder.root_path())
        return update_failure(UpdateErrorKind::NotInPlace, "the executable stands in the root folder");
    std::error_code error;
    if (!std::filesystem::is_directory(folder / "assets", error))
        return update_failure(UpdateErrorKind::NotInPlace,
                              folder.string() + " is not a self-contained app folder: no assets beside the executable");
    // A developer's build is rebuilt, not updated.
    for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
        if (std::filesystem::exists(at / "CMakeCache.txt", error))
            return update_failure(UpdateErrorKind::NotInPlace,
                                  folder.string() + " is inside the build tree " + at.string());
        // The root is its own parent, so without this stop the climb would never end.
        if (at == at.root_path())
            break;
    }
    // The parent counts too: the staging folder is made beside the installed one.
    if (!is_own_writable_folder(folder) || !is_own_writable_folder(folder.parent_path()))
        return update_failure(UpdateErrorKind::NotInPlace,
                              folder.string() + " or the folder around it is not the user's to write");
    return InstalledApp{folder, executable.filename().string()};
}

}  // namespace framework::updater
