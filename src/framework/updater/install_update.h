#pragma once
// Downloading and installing a release in place. Staging: the patch from the running version when the
// feed offers one and the installed content matches its `base` (its output must match `result`), else
// the whole archive (with a log line saying why the patch failed); every file checked against the
// manifest's length and SHA-256 before it is read; the archive unpacked into a fresh staging folder
// beside the installed one. Installing: the swap (app_swap.h), then the staging folder is removed.
// Nothing is moved before everything is staged, and any failure leaves the running version in place. The
// errors keep their kinds (update_error.h): a release refused for its bytes is told from a download that
// did not get through or a disk that would not take it.
// Engine thread: staging is a local task whose file work runs on the blocking pool.

#include "framework/tasks/task.h"
#include "framework/updater/feed_check.h"
#include "framework/updater/install_place.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace framework::updater {

inline constexpr std::string_view PATCH_FAILED_LOG = "updater: downloading the whole app, the patch failed: ";

// Fetches a file the manifest names, held to its length and SHA-256 (download_checked by default).
using CheckedDownload = std::function<tasks::Task<std::expected<std::string, UpdateError>>(
    std::string address, std::optional<std::uint64_t> size, std::optional<std::string> sha256)>;

struct StagedUpdate {
    std::filesystem::path staging;  // the ".kyv-updater-staged-*" folder, removed once installed
    std::filesystem::path app;      // the new app folder inside it
};

// `feed_address` resolves the patches' addresses as the manifest's own.
[[nodiscard]] tasks::Task<std::expected<StagedUpdate, UpdateError>> stage_update(AvailableUpdate update,
                                                                                 InstalledApp app,
                                                                                 std::string running_version,
                                                                                 std::string feed_address,
                                                                                 CheckedDownload download);

// Swaps the staged folder in; gives where the running version went. A failure removes the staging folder
// and leaves the installed one as it was.
[[nodiscard]] std::expected<std::filesystem::path, UpdateError> install_staged(const InstalledApp& app,
                                                                               const StagedUpdate& staged);

// Removes a staging folder that will not be installed.
void discard_staged(const StagedUpdate& staged);

}  // namespace framework::updater
