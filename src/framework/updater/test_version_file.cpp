/*
 * Reads a version for this copy from a file beside the executable, when an environment variable
 * names one. An unset variable or a file that cannot be read gives nothing without a word; a name
 * with a folder in it or a text that is no version gives nothing with a warning.
 */
#include "framework/updater/test_version_file.h"

#include "framework/log/log.h"
#include "framework/storage/atomic_file.h"
#include "framework/updater/semver.h"
#include "framework/updater/updater.h"

#include <cstdlib>

namespace framework::updater {

std::optional<std::string> test_version_file(const std::filesystem::path& executable) {
    const char* named = std::getenv(TEST_VERSION_FILE_VARIABLE);
    if (named == nullptr || *named == '\0')
        return std::nullopt;
    const std::string_view name(named);
    // A bare name keeps the file in the executable's folder; joining an absolute path would
    // replace that folder altogether.
    if (name.find('/') != std::string_view::npos || name == "." || name == "..") {
        log::warn(UPDATER_LOG_TARGET, std::string("updater: ") + TEST_VERSION_FILE_VARIABLE + " must be a file name");
        return std::nullopt;
    }
    const auto text = storage::read_whole_file(executable.parent_path() / name, 64);
    if (!text)
        return std::nullopt;
    const auto first = text->find_first_not_of(" \t\r\n");
    // "9.9.9" with a line end after it yields "9.9.9"; white space alone yields an empty text,
    // which parse_semver refuses.
    const std::string version =
        first == std::string::npos ? std::string() : text->substr(first, text->find_last_not_of(" \t\r\n") - first + 1);
    if (!parse_semver(version)) {
        log::warn(UPDATER_LOG_TARGET, "updater: " + (executable.parent_path() / name).string() +
                                          " does not hold a semantic version; ignored");
        return std::nullopt;
    }
    log::info(UPDATER_LOG_TARGET,
              "updater: this copy counts as version " + version + " (" + std::string(TEST_VERSION_FILE_VARIABLE) + ")");
    return version;
}

}  // namespace framework::updater
