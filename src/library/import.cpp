/*
 * Turns a choice of files and folders into library tracks. import_audio_files awaits the picker
 * and passes its paths to import_paths, which gathers what needs the engine thread, runs
 * import_task on the blocking executor and, once resumed, adds the tracks to the library.
 * import_task walks the choice and gives the found paths to read_local_files, whose loop reads
 * tags and feeds the cover writer. A file that cannot be read is counted and passed over, so it
 * does not end the import.
 */
#include "library/import.h"

#include "framework/core/utf8_repair.h"
#include "framework/desktop/app_core.h"
#include "framework/desktop/desktop_services.h"
#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "framework/tasks/blocking.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/future.h"
#include "library/audio_walk.h"
#include "library/cover_writer.h"
#include "library/covers.h"
#include "library/library_writers.h"
#include "library/track_tags.h"
#include "library/unreadable_files.h"

#include <utility>

namespace tolvex::library {

namespace tasks = framework::tasks;
namespace desktop = framework::desktop;

ReadFiles read_local_files(const std::vector<std::string>& paths, std::uint64_t added_ms,
                           const std::optional<std::filesystem::path>& covers_folder, std::string_view log_prefix,
                           const ReadProgress& progress) {
    ReadFiles read;
    read.tracks.reserve(paths.size());
    // The new covers are written beside the reads; a covers folder that cannot be used keeps none.
    const auto covers = covers_folder ? CoverWriter::open(*covers_folder) : nullptr;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // The cover's key is the index this track will take in `read.tracks`, not its index in
        // `paths`, since skipped files leave no entry. With the second of three files unreadable,
        // the third has i = 2 but key 1.
        auto track = covers ? read_track_tags(paths[i], added_ms, *covers, read.tracks.size())
                            : read_track_tags(paths[i], added_ms, std::nullopt);
        if (track) {
            read.tracks.push_back(std::move(*track));
        } else {
            // The count goes on after the list of names is full, so it can be larger than the
            // list.
            ++read.unreadable;
            if (read.unreadable_names.size() < NAMED_UNREADABLE_FILES)
                read.unreadable_names.push_back(shown_file_name(paths[i]));
            framework::log::warn(LIBRARY_LOG_TARGET,
                                 std::string(log_prefix) + ": skipped " + paths[i] + ": " + track.error());
        }
        // Skipped files count as read here too, so the last call reports the full total; an empty
        // list makes no call.
        if (progress)
            progress(i + 1, paths.size());
    }
    // The keys still fit because tracks were only appended since they were given out; sorting or
    // erasing before this point would put covers on the wrong tracks.
    if (covers) {
        for (const CoverWriter::Written& written : covers->finish()) {
            // A path that is not UTF-8 text is not stored as artwork; the track itself stays.
            if (framework::core::is_valid_utf8(written.path.native()))
                read.tracks[written.key].artwork = written.path.native();
        }
    }
    return read;
}

ReadFiles import_task(const std::vector<std::string>& chosen, const std::optional<std::filesystem::path>& covers_folder,
                      std::uint64_t added_ms) {
    auto walk = walk_audio_paths(chosen);
    // Reaching the cap is not an error: the paths kept until then are still imported.
    if (walk.reached_cap)
        framework::log::warn(LIBRARY_LOG_TARGET, "import: stopped at " + std::to_string(MAX_WALK_FILES) + " files");
    return read_local_files(walk.paths, added_ms, covers_folder, "import");
}

desktop::PickRequest import_pick_request() {
    desktop::PickRequest request;
    request.title = framework::i18n::tr("library.import_title");
    request.kind = desktop::PickKind::FilesOrFolders;
    request.is_multiple = true;
    // The filter belongs to the picker alone; chosen paths pass the walk's own extension check
    // afterwards, as dropped files do.
    request.filter = desktop::PickFilter{
        framework::i18n::tr("library.audio_files"),
        {"mp3", "m4a", "aac", "flac", "wav", "ogg", "opus", "aiff", "alac", "mp4", "m4v", "mov", "webm"}};
    return request;
}

tasks::Task<std::expected<ImportResult, ImportError>> import_paths(std::vector<std::string> chosen) {
    // Step 3, and the run's one time stamp, on the engine thread: the blocking part touches no store
    // and no engine-thread service.
    auto covers = app_data_path("Covers");
    const auto added_ms = static_cast<std::uint64_t>(tasks::clock().wall_ms());
    // The job owns its inputs by value, so it needs nothing from this coroutine's frame while it
    // runs on another thread.
    auto job = tasks::spawn_blocking([chosen = std::move(chosen), covers = std::move(covers), added_ms] {
        return import_task(chosen, covers, added_ms);
    });
    auto read = co_await job;
    if (!read)
        co_return std::unexpected(ImportError{ImportErrorKind::Interrupted, std::move(read.error())});
    ImportResult result;
    // Adding comes before the move below, which empties `read->tracks`. The result keeps tracks
    // the library already had, so `added` can be smaller than the number of tracks.
    result.added = add_to_library(read->tracks);
    result.tracks = std::move(read->tracks);
    result.unreadable = read->unreadable;
    result.unreadable_names = std::move(read->unreadable_names);
    co_return result;
}

tasks::Task<std::expected<ImportResult, ImportError>> import_audio_files() {
    // Without the desktop core (before the launcher made it) there is no picker to ask.
    if (!desktop::is_core_installed())
        co_return std::unexpected(ImportError{ImportErrorKind::NoPicker, "no file picker is available"});
    auto future = tasks::make_future<desktop::PickAnswer>();
    auto promise = future.first;
    auto answer = std::move(future.second);
    // The picker answers through a callback; the promise held in it completes the future this
    // coroutine awaits.
    auto deliver = [promise](desktop::PickAnswer picked) { promise.set(std::move(picked)); };
    desktop::desktop_services().pick(import_pick_request(), std::move(deliver));
    auto picked = co_await answer;
    if (!picked)
        co_return std::unexpected(ImportError{ImportErrorKind::PickerFailed, std::move(picked.error().message)});
    // Cancelling is a success with nothing added, so the caller gets no error to show.
    if (picked->status == desktop::PickStatus::Cancelled)
        co_return ImportResult{};
    std::vector<std::string> chosen;
    chosen.reserve(picked->paths.size());
    for (const auto& path : picked->paths)
        chosen.push_back(path.native());
    co_return co_await import_paths(std::move(chosen));
}

}  // namespace tolvex::library
