/*
 * Runs one import as a single coroutine that asks, reads, decodes, writes and then stores, leaving
 * at the first step that fails. The store and the palette are touched only once the file has been
 * written. The new name is held from before the write until the palette names it, since the
 * clean-up removes files that nothing refers to. The clean-up awaited at the end can then remove
 * the picture this one replaces, unless a saved theme still names it.
 */
#include "backdrops/backdrop_import.h"

#include "backdrops/backdrop_decode.h"
#include "backdrops/backdrops_store.h"
#include "backdrops/backdrops_sync.h"
#include "blobs/blob_names.h"
#include "blobs/blob_store.h"
#include "framework/core/random_bytes.h"
#include "framework/core/utf8_repair.h"
#include "framework/desktop/app_core.h"
#include "framework/desktop/desktop_services.h"
#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/owner.h"
#include "framework/storage/atomic_file.h"
#include "framework/tasks/blocking.h"
#include "framework/tasks/future.h"
#include "framework/tasks/spawn.h"
#include "kit/toast/toast_host.h"
#include "settings/theme_writers.h"
#include "themes/palette.h"

#include <array>
#include <optional>

namespace tolvex::backdrops {

namespace {

namespace tasks = framework::tasks;
namespace desktop = framework::desktop;

struct PickedImage {
    std::string name;
    std::string bytes;
    // When set, bytes is empty and only the name is of use, for the message.
    bool is_too_large = false;
};

// Nothing when the name is not text or the file cannot be read.
std::optional<PickedImage> read_picked_image(const std::filesystem::path& path) {
    auto name = blobs::blob_file_name(path.string());
    // The name goes on into the log, the toast and the stored extension, so it has to be valid
    // text.
    if (!name || !framework::core::is_valid_utf8(*name))
        return std::nullopt;
    auto bytes = framework::storage::read_whole_file(path, MAX_BACKDROP_FILE_BYTES);
    if (bytes)
        return PickedImage{std::move(*name), std::move(*bytes), false};
    // Kept apart from the other read errors because the caller tells the user about this one by
    // the file's name.
    if (bytes.error().kind == framework::core::FileErrorKind::TooLarge)
        return PickedImage{std::move(*name), {}, true};
    return std::nullopt;
}

// The reason goes to the log only; the toast names the file without it.
void refuse(const std::string& name, const std::string& reason) {
    framework::log::warn(BACKDROPS_LOG_TARGET, "backdrop " + name + ": " + reason);
    kit::toast_error(framework::i18n::tr("themes.image_unreadable", {{"name", name}}));
}

}  // namespace

// Only the extension of the picked name survives: "Beach.Final.JPG" gives twelve digits and
// ".jpg", and "beach" gives them with ".png". The extension does not decide how the file is
// decoded, as the format is taken from the content.
std::string stored_backdrop_name(std::string_view picked_name, std::span<const std::uint8_t, 6> random) {
    std::string extension = "png";
    if (const std::size_t dot = picked_name.rfind('.'); dot != std::string_view::npos) {
        extension = std::string(picked_name.substr(dot + 1));
        for (char& c : extension) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return framework::core::hex_digits(random) + "." + extension;
}

tasks::Task<> import_backdrop_task() {
    if (!desktop::is_core_installed()) {
        kit::toast_error("no file picker is available");
        co_return;
    }
    desktop::PickRequest request;
    request.title = framework::i18n::tr("themes.image_pick");
    request.kind = desktop::PickKind::Files;
    request.is_multiple = false;
    request.filter =
        desktop::PickFilter{framework::i18n::tr("themes.image_kind"), {"png", "jpg", "jpeg", "webp", "bmp"}};
    // Turns the picker's callback into something the coroutine can await. The callback keeps its
    // own copy of the promise, so it does not depend on this frame's local.
    auto future = tasks::make_future<desktop::PickAnswer>();
    auto promise = future.first;
    auto answer = std::move(future.second);
    desktop::desktop_services().pick(std::move(request),
                                     [promise](desktop::PickAnswer picked) { promise.set(std::move(picked)); });
    auto picked = co_await answer;
    if (!picked) {
        kit::toast_error(std::move(picked.error().message));
        co_return;
    }
    // Cancelling is a normal answer, not an error, so it ends the import without a toast.
    if (picked->status == desktop::PickStatus::Cancelled || picked->paths.empty())
        co_return;
    auto read_job = tasks::spawn_blocking([path = picked->paths.front()] { return read_picked_image(path); });
    auto read = co_await read_job;
    // The outer check is for a job the pool could not run, the inner one for a file that
    // read_picked_image gave up on.
    if (!read || !*read)
        co_return;
    PickedImage file = std::move(**read);
    if (file.is_too_large) {
        refuse(file.name, "larger than 64 MiB");
        co_return;
    }
    // The bytes are copied here, not moved, because the same bytes are written to the collection
    // below.
    auto decoded = co_await decode_backdrop_image(file.bytes);
    if (!decoded) {
        refuse(file.name, decoded.error());
        co_return;
    }
    // A fresh name for each import means that picking the same file twice never overwrites the
    // picture in use; the older copy is left to the clean-up.
    std::array<std::uint8_t, 6> random{};
    framework::core::fill_random_bytes(random);
    const std::string stored = stored_backdrop_name(file.name, random);
    // A clean-up that starts before the palette names the file must not remove it.
    hold_backdrop_name(stored);
    auto written = co_await blobs::write_blob(blobs::BACKDROPS_COLLECTION, stored, std::move(file.bytes));
    if (!written) {
        // Without this release the name would count as held for the rest of the run.
        release_backdrop_name(stored);
        kit::toast_error(std::move(written.error()));
        co_return;
    }
    // Published before the palette names it, so a view that looks the name up finds the decoded
    // picture and starts no load from disk.
    publish_backdrop(stored, std::move(*decoded));
    themes::Palette palette = settings::effective_palette_untracked();
    // A new picture keeps the opacity of the one it replaces; the default serves only a palette
    // that had no background.
    const float opacity = palette.backdrop ? palette.backdrop->opacity : themes::DEFAULT_BACKDROP_OPACITY;
    palette.backdrop = themes::Backdrop{stored, opacity};
    settings::save_custom_palette(std::move(palette));
    // Released only after the palette names the file, so the name is at no point both unheld and
    // unreferenced.
    release_backdrop_name(stored);
    co_await backdrops_sync_task();
}

void start_backdrop_import() {
    auto start = [] { (void)tasks::spawn_local(import_backdrop_task()); };
    if (const auto root = desktop::root_scope(); root && root->is_alive())
        framework::reactive::with_owner(*root, start);
    else
        framework::reactive::untrack(start);
}

}  // namespace tolvex::backdrops
