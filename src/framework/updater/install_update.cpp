/*
 * Turns an available update into an unpacked app folder inside a staging folder, then swaps it in.
 * stage_update tries the patch for the running version and falls back to the whole archive; either
 * way it ends up with archive bytes in memory and a fixed file name, which unpack_staged writes
 * out and unpacks on the blocking pool. A successful staging hands its folder to the caller, who
 * passes it to install_staged or discard_staged; a failed one removes what it made.
 */
#include "framework/updater/install_update.h"

#include "framework/log/log.h"
#include "framework/tasks/blocking.h"
#include "framework/updater/app_archive.h"
#include "framework/updater/app_swap.h"
#include "framework/updater/content_patch.h"
#include "framework/updater/feed_signature.h"
#include "framework/updater/updater.h"

#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

namespace framework::updater {

namespace {

// The downloaded archive's name on disk comes from its kind alone, never from the address.
std::optional<std::string> archive_file_name(std::string_view address) {
    // Taking only the URL's path drops a query or fragment, so an address ending in
    // app.zip?build=7 still counts as a .zip. The endings are matched in lower case only.
    const std::string path = QUrl(QString::fromStdString(std::string(address))).path().toStdString();
    if (path.ends_with(".tar.gz") || path.ends_with(".tgz"))
        return "release.tar.gz";
    if (path.ends_with(".tar"))
        return "release.tar";
    if (path.ends_with(".zip"))
        return "release.zip";
    return std::nullopt;
}

std::expected<void, UpdateError> write_new_file(const std::filesystem::path& path, std::string_view bytes) {
    // O_EXCL refuses a name that already exists, a symbolic link included, so the bytes go only
    // into a file made here, readable by its owner alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return update_failure(UpdateErrorKind::System, "cannot create " + path.string());
    std::size_t at = 0;
    // write may take fewer bytes than asked. If 4 of 10 go through, the next call sends the
    // remaining 6 from offset 4. Empty input skips the loop and leaves an empty file.
    while (at < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (written <= 0) {
            ::close(fd);
            return update_failure(UpdateErrorKind::System, "cannot write " + path.string());
        }
        at += static_cast<std::size_t>(written);
    }
    // Some file systems report a failed write only at close, so its result decides too.
    if (::close(fd) != 0)
        return update_failure(UpdateErrorKind::System, "cannot write " + path.string());
    return {};
}

// Applies a downloaded patch to the installed content and checks both ends against the manifest.
std::expected<std::string, UpdateError> patch_installed(const std::filesystem::path& folder, const FeedPatch& patch,
                                                        std::string_view patch_bytes, const std::string& running) {
    // A patch fits only the exact bytes it was made from, so a locally changed app stops here,
    // before the patch is applied. Content that cannot be read gives the same error.
    const auto content = installed_content(folder);
    if (!content || !same_hash(sha256_hex(*content), patch.base))
        return update_failure(UpdateErrorKind::BadPatch,
                              "the installed app is not version " + running + " as released");
    auto made = apply_content_patch(*content, patch_bytes, UnpackLimits{}.max_total_bytes);
    if (!made)
        return made;
    const std::string hash = sha256_hex(*made);
    // The download check covered the patch's own bytes; this one covers what applying it produced.
    if (!same_hash(hash, patch.result))
        return update_failure(UpdateErrorKind::BadPatch, "the patched app is not the release: SHA-256 " + hash +
                                                             ", the manifest says " + patch.result);
    return made;
}

// A job on the blocking pool that ended without its answer (it threw, or its owner went): nothing says the
// release is at fault.
UpdateError job_failure(std::string message) {
    return UpdateError{UpdateErrorKind::System, std::move(message)};
}

// Gives the same kind of result as a whole download, archive bytes, so stage_update can treat both
// alike. Arguments are taken by value because the coroutine keeps using them after it suspends.
tasks::Task<std::expected<std::string, UpdateError>> patched_archive(FeedPatch patch, std::filesystem::path folder,
                                                                     std::string running, std::string feed_address,
                                                                     CheckedDownload download) {
    const auto address = feed_file_address(feed_address, patch.url);
    if (!address)
        co_return std::unexpected(address.error());
    auto downloading = download(*address, patch.size, patch.sha256);
    auto bytes = co_await std::move(downloading);
    if (!bytes)
        co_return std::unexpected(bytes.error());
    // The job holds its own copies and the moved patch bytes, so it refers to nothing in this
    // coroutine's frame.
    auto patching = tasks::spawn_blocking([folder, patch, running, patch_bytes = std::move(*bytes)] {
        return patch_installed(folder, patch, patch_bytes, running);
    });
    auto patched = co_await patching;
    if (!patched)
        co_return std::unexpected(job_failure(patched.error()));
    // Two results are nested: the outer one, tested above, says whether the job finished, and the
    // inner one passed on here carries the patch's own success or error.
    co_return std::move(*patched);
}

// Once the staging folder exists, each error return below removes it first, so the caller has
// nothing to clean up after a failure.
std::expected<StagedUpdate, UpdateError> unpack_staged(const InstalledApp& app, std::string_view archive,
                                                       const std::string& file_name) {
    const auto staging = make_staging_folder(app.folder);
    if (!staging)
        return std::unexpected(staging.error());
    StagedUpdate staged{*staging, {}};
    // The archive and its contents get separate folders, so the archive can be deleted without
    // touching the unpacked app.
    const std::filesystem::path downloads = *staging / "download";
    const std::filesystem::path unpacked = *staging / "unpacked";
    std::error_code error;
    // create_directory also gives false when the folder already exists, so anything but two newly
    // made folders ends the staging.
    if (!std::filesystem::create_directory(downloads, error) || !std::filesystem::create_directory(unpacked, error)) {
        discard_staged(staged);
        return update_failure(UpdateErrorKind::System, "cannot prepare " + staging->string());
    }
    std::expected<std::filesystem::path, UpdateError> app_folder;
    if (auto written = write_new_file(downloads / file_name, archive); !written)
        app_folder = std::unexpected(written.error());
    else
        app_folder = unpack_app_archive(downloads / file_name, unpacked, app.executable_name);
    // Done before the result is looked at, since the archive file is of no use after either
    // outcome. A failed removal does not fail the update.
    std::filesystem::remove_all(downloads, error);
    if (!app_folder) {
        discard_staged(staged);
        return std::unexpected(app_folder.error());
    }
    staged.app = *app_folder;
    return staged;
}

}  // namespace

tasks::Task<std::expected<StagedUpdate, UpdateError>> stage_update(AvailableUpdate update, InstalledApp app,
                                                                   std::string running_version,
                                                                   std::string feed_address, CheckedDownload download) {
    // Still empty after the loop means that no patch applied, and the whole archive is fetched.
    std::optional<std::string> archive;
    std::string file_name;
    for (const FeedPatch& patch : update.asset.deltas) {
        // The versions are compared as text. With 1.2.0 running and patches from 1.1.0 and 1.2.0,
        // the first is passed over and the second is tried.
        if (patch.from != running_version)
            continue;
        auto patching = patched_archive(patch, app.folder, running_version, feed_address, download);
        auto patched = co_await std::move(patching);
        if (patched) {
            archive = std::move(*patched);
            // Patched content is unpacked as a plain tar, whatever kind of archive the release's
            // own address names.
            file_name = "release.tar";
        } else {
            log::warn(UPDATER_LOG_TARGET, std::string(PATCH_FAILED_LOG) + patched.error());
        }
        // Only the first patch for this version is tried, whether it worked or not.
        break;
    }
    if (!archive) {
        // Settled before the download, so an archive of an unknown kind costs no transfer.
        const auto name = archive_file_name(update.asset_address);
        if (!name)
            co_return update_failure(UpdateErrorKind::BadArchive, "not a .tar.gz, .tar or .zip");
        auto downloading = download(update.asset_address, update.asset.size, update.asset.sha256);
        auto whole = co_await std::move(downloading);
        if (!whole)
            co_return std::unexpected(whole.error());
        archive = std::move(*whole);
        file_name = *name;
    }
    auto unpacking = tasks::spawn_blocking(
        [app, file_name, bytes = std::move(*archive)] { return unpack_staged(app, bytes, file_name); });
    auto staged = co_await unpacking;
    if (!staged)
        co_return std::unexpected(job_failure(staged.error()));
    co_return std::move(*staged);
}

std::expected<std::filesystem::path, UpdateError> install_staged(const InstalledApp& app, const StagedUpdate& staged) {
    // The swap must come first: the new app lies inside the staging folder, and discarding that
    // earlier would delete it. The folder goes after a failed swap as well, and the swap's own
    // result is returned.
    auto old = swap_app_folder(app.folder, staged.app);
    discard_staged(staged);
    return old;
}

// Done as far as possible: errors are dropped, and a folder already gone is not an error.
void discard_staged(const StagedUpdate& staged) {
    std::error_code ignored;
    std::filesystem::remove_all(staged.staging, ignored);
}

}  // namespace framework::updater
