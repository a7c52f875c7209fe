// What a start pays for the kept library: the data folder's storage file read, the library's stored text
// parsed into tracks and the library store made, for 5,000 and 50,000 tracks (the target: no more than
// a frame, 16.7 ms, per 10,000 tracks); and the read a start makes ahead of the store, on a thread of its
// own, straight from the library's file, at 200,000 tracks. The tracks are generated with a fixed seed and
// stored the way the program stores them, in a private data folder.

#include "framework/core/data_folder.h"
#include "framework/reactive/runtime.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/storage.h"
#include "library/early_library_read.h"
#include "library/library_store.h"
#include "persist/persist.h"
#include "persist/track_json.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tolvex;

constexpr std::array<const char*, 12> WORDS{"blue", "sky",    "night", "river", "golden", "echo",
                                            "rain", "summer", "fire",  "dream", "road",   "stone"};

std::vector<Track> kept_tracks(std::size_t count) {
    std::mt19937 random(7);
    const auto word = [&random] { return std::string(WORDS[random() % WORDS.size()]); };
    std::vector<Track> tracks;
    tracks.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Track t;
        t.id = "local:" + std::to_string(1'000'000 + i);
        t.source = "local";
        t.title = word() + " " + word();
        t.artist = "The " + word() + "s";
        t.album = word() + " " + word();
        t.duration_ms = 180'000 + i % 60'000;
        t.locator = "/home/user/Music/" + t.artist + "/" + t.album + "/" + std::to_string(i) + ".flac";
        tracks.push_back(std::move(t));
    }
    return tracks;
}

// One data folder for the run, holding the library of the current size.
std::filesystem::path prepare_folder(std::size_t count) {
    static const std::filesystem::path folder = [] {
        auto made = std::filesystem::temp_directory_path() / ("tolvex-kept-library-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        std::filesystem::permissions(made, std::filesystem::perms::owner_all);
        setenv("TOLVEX_DATA_DIR", made.c_str(), 1);
        return made;
    }();
    framework::reactive::Runtime runtime;
    auto text = persist::write_stored(kept_tracks(count));
    auto storage = std::make_shared<framework::storage::FileStorage>();
    (void)storage->set("tolvex.library", std::move(*text));
    (void)storage->flush(std::chrono::seconds(30));
    return folder;
}

void BM_kept_library_start(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    (void)prepare_folder(count);
    std::size_t loaded = 0;
    for (auto _ : state) {
        framework::reactive::Runtime runtime;
        framework::storage::install_storage(std::make_shared<framework::storage::FileStorage>());
        library::StoredLists lists = library::load_stored_lists(nullptr);
        loaded = lists.tracks.size();
        library::init(std::move(lists.tracks), std::move(lists.playlists));
        framework::storage::install_storage(nullptr);
    }
    state.counters["tracks"] = static_cast<double>(loaded);
    // Seconds per 10,000 tracks of one start.
    state.counters["s_per_10k"] = benchmark::Counter(
        double(count) / 1e4, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The read alone: the library's own file into memory, without parsing it.
void BM_kept_library_read(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    (void)prepare_folder(count);
    std::size_t bytes = 0;
    for (auto _ : state) {
        framework::reactive::Runtime runtime;
        framework::storage::install_storage(std::make_shared<framework::storage::FileStorage>());
        (void)framework::storage::storage().read("tolvex.library",
                                                 [&bytes](std::string_view text) { bytes = text.size(); });
        framework::storage::install_storage(nullptr);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The read ahead of the store a start makes (library::EarlyLibraryRead), started and taken once the store is
// open: the library's file read and its tracks made, as the first window waits for them.
void BM_kept_library_early_read(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    (void)prepare_folder(count);
    if (!framework::core::prepare_data_folder()) {
        state.SkipWithError("the data folder cannot be prepared");
        return;
    }
    std::size_t loaded = 0;
    for (auto _ : state) {
        framework::reactive::Runtime runtime;
        framework::storage::install_storage(std::make_shared<framework::storage::FileStorage>());
        (void)framework::storage::storage().get("tolvex.settings");
        library::EarlyLibraryRead early;
        const auto running = early.start();
        auto tracks = early.take();
        loaded = tracks ? tracks->size() : 0;
        // Letting the tracks go is not the start's.
        state.PauseTiming();
        tracks.reset();
        framework::storage::install_storage(nullptr);
        state.ResumeTiming();
    }
    state.counters["tracks"] = static_cast<double>(loaded);
}

}  // namespace

BENCHMARK(BM_kept_library_early_read)->Arg(200'000)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kept_library_read)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kept_library_start)->Arg(5'000)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
