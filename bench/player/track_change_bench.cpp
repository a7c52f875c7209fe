// The bytes a track change writes to the data folder with 200,000 tracks in the queue (the whole library
// playing), through the player's own keeping effects on the real file store, after the queue's first
// write is on the disk (target: under 4 KB a change, whatever the queue's size). Beside it, for scale, the
// size of the queue's own record, which each track change used to rewrite. Prints one line per figure.
// Usage: track_change_bench

#include "framework/core/data_folder.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/runtime.h"
#include "framework/reactive/signal.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/storage.h"
#include "persist/kept_effects.h"
#include "persist/kept_json.h"
#include "persist/persist.h"
#include "settings/settings_json.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tolvex;
namespace fw = framework;
namespace reactive = framework::reactive;

constexpr std::size_t QUEUED = 200'000;
constexpr std::size_t CHANGES = 10;
constexpr double TARGET_BYTES = 4 * 1024;

enum class Status : std::uint8_t { Stopped, Loading, Playing };

std::vector<Track> queue_of(std::size_t count) {
    std::vector<Track> tracks;
    tracks.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string artist = "Artist " + std::to_string(i % 400);
        const std::string album = "Album " + std::to_string(i % 900);
        tracks.push_back(Track{.id = "local:" + std::to_string(1'000'000 + i),
                               .source = "local",
                               .title = "Song " + std::to_string(i),
                               .artist = artist,
                               .album = album,
                               .duration_ms = 180'000 + (i * 7919) % 120'000,
                               .locator = "/music/" + artist + "/" + album + "/" + std::to_string(i) + ".flac",
                               .added_ms = 1'700'000'000'000 + i * 1000});
    }
    return tracks;
}

std::filesystem::path private_folder() {
    auto made = std::filesystem::temp_directory_path() / ("tolvex-track-change-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    std::filesystem::permissions(made, std::filesystem::perms::owner_all);
    ::setenv("TOLVEX_DATA_DIR", made.c_str(), 1);
    fw::core::reset_data_folder_for_tests();
    return made;
}

void report(const char* what, double value, const char* unit, std::optional<double> target) {
    if (target)
        std::printf("  %-62s %12.1f %-2s target < %.0f %s  %s\n", what, value, unit, *target, unit,
                    value < *target ? "ok" : "OVER");
    else
        std::printf("  %-62s %12.1f %-2s\n", what, value, unit);
}

}  // namespace

int main() {
    const std::filesystem::path folder = private_folder();
    {
        reactive::Runtime runtime;
        auto store = std::make_shared<fw::storage::FileStorage>();
        fw::storage::install_storage(store);
        // A settings record as every run keeps one: the small file a change rewrites holds it too.
        persist::persist_save(settings::SETTINGS_KEY, settings::Settings{});

        const std::vector<Track> tracks = queue_of(QUEUED);
        auto queue = reactive::create_signal(tracks);
        auto index = reactive::create_signal(std::optional<std::uint64_t>(0));
        auto origin = reactive::create_signal(std::optional<PlayedFrom>());
        auto status = reactive::create_signal(Status::Stopped);
        auto position = reactive::create_signal(std::uint64_t{0});
        const auto keep_queue = persist::save_kept_queue(queue, origin);
        const auto checkpoint = persist::position_checkpoint(index, position, status, Status::Loading);
        const auto keep_position = persist::save_kept_position(checkpoint, position);
        (void)store->flush(std::chrono::seconds(120));

        const auto before = store->bytes_written();
        for (std::uint64_t i = 1; i <= CHANGES; ++i) {
            // A track change as the player makes it: the next item, from its start, loading, then playing.
            reactive::batch([&] {
                index.set(i);
                position.set(0);
                status.set(Status::Loading);
            });
            status.set(Status::Playing);
            (void)store->flush(std::chrono::seconds(10));
        }
        const double each = double(store->bytes_written() - before) / CHANGES;
        const auto record = persist::write_stored(KeptQueue{tracks, 0, std::nullopt, true});
        std::printf("kept queue\n");
        report("bytes written per track change, 200,000 queued tracks", each, "B", TARGET_BYTES);
        report("the queue's record, rewritten whole by each change before", double(record ? record->size() : 0), "B",
               std::nullopt);
        fw::storage::install_storage(nullptr);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
