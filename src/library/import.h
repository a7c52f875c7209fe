#pragma once
// Import of audio files: the user picks files and folders, the walk keeps the music and video files,
// each is read into a local Track (tags, duration, cover file) on the blocking executor, and the tracks
// new to the library are added to it. Files that cannot be used (empty, cut short before their headers,
// not what their extension says) are skipped with one log line each; the import reports how many tracks
// were new to the library and how many files could not be read (naming the first few), beside every
// track it read.
// import_audio_files on the engine thread; import_task and read_local_files on any thread.

#include "framework/core/error.h"
#include "framework/desktop/pick_request.h"
#include "framework/tasks/task.h"
#include "persist/track.h"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvex::library {

inline constexpr std::string_view LIBRARY_LOG_TARGET = "kyv_app_tolvex::library";

// Told, from the reading thread, how many of the files have been read so far and how many there are.
using ReadProgress = std::function<void(std::size_t read, std::size_t total)>;

// What reading a list of files gave: the tracks, in path order, how many files could not be read, and
// the shown names of the first NAMED_UNREADABLE_FILES of those.
struct ReadFiles {
    std::vector<Track> tracks;
    std::size_t unreadable = 0;
    std::vector<std::string> unreadable_names;

    bool operator==(const ReadFiles&) const = default;
};

// Reads the files of `paths` in order with read_track_tags, all with `added_ms`; a file that cannot be
// used is logged at warning level as "<log_prefix>: skipped <path>: <reason>", left out and counted.
// Each file is opened once; its new cover is written by a CoverWriter beside the reads, and the tracks
// get their artwork when the writer has finished.
[[nodiscard]] ReadFiles read_local_files(const std::vector<std::string>& paths, std::uint64_t added_ms,
                                         const std::optional<std::filesystem::path>& covers_folder,
                                         std::string_view log_prefix, const ReadProgress& progress = {});

// The blocking part of an import: walks the chosen paths (files and folders mixed) and reads every
// accepted file, in path order. The time is taken once on the engine thread and given here.
[[nodiscard]] ReadFiles import_task(const std::vector<std::string>& chosen,
                                    const std::optional<std::filesystem::path>& covers_folder, std::uint64_t added_ms);

struct ImportResult {
    std::size_t added = 0;       // tracks that were new to the library
    std::vector<Track> tracks;   // every track read, in path order
    std::size_t unreadable = 0;  // files that were chosen (or found in a chosen folder) and could not be read
    std::vector<std::string> unreadable_names;  // the first few of them, as a notice shows them

    bool operator==(const ImportResult&) const = default;
};

// Why an import did not run to its end; the message is the text its error toast shows.
enum class ImportErrorKind {
    NoPicker,      // no desktop core to ask ("no file picker is available")
    PickerFailed,  // the desktop's picker failed: its text
    Interrupted,   // the blocking job that reads the files failed: its text
};

using ImportError = framework::core::Error<ImportErrorKind>;

// The picker's request: titled "library.import_title", one filter "library.audio_files" with the 13
// accepted extensions, several files or folders.
[[nodiscard]] framework::desktop::PickRequest import_pick_request();

// The whole import as a local task: the desktop services' picker, then import_task on the blocking
// executor, then add_to_library. Cancelled picker: {0, {}}. Picker error or failed blocking job: its error
// text; without the desktop core, "no file picker is available".
[[nodiscard]] framework::tasks::Task<std::expected<ImportResult, ImportError>> import_audio_files();

// The second half, for callers that already hold the chosen paths (dropped files, tests).
[[nodiscard]] framework::tasks::Task<std::expected<ImportResult, ImportError>> import_paths(
    std::vector<std::string> chosen);

}  // namespace tolvex::library
