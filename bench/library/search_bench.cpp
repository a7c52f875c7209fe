// The local search over a library of 50,000 tracks (the target: an answer in under 20 ms). Titles,
// artists and albums are drawn from small word lists with a fixed seed, one track in ten with accents,
// so queries hit a realistic share of the library; the widest query (empty) copies every track.

#include "framework/reactive/runtime.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "library/library_store.h"
#include "library/local_search.h"
#include "library/local_source.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tolvex;

constexpr std::array<const char*, 16> WORDS{"blue",   "sky",  "night", "river", "golden", "echo", "dance", "heart",
                                            "summer", "rain", "fire",  "dream", "road",   "city", "light", "stone"};
constexpr std::array<const char*, 4> ACCENTED{"été", "Señor", "Düsseldorf", "Café"};

std::vector<Track> generated_library(std::size_t count) {
    std::mt19937 random(42);
    const auto word = [&random] { return std::string(WORDS[random() % WORDS.size()]); };
    std::vector<Track> tracks;
    tracks.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Track t;
        t.id = "local:" + std::to_string(i);
        t.source = "local";
        t.title = word() + " " + word() + (i % 10 == 0 ? std::string(" ") + ACCENTED[i % ACCENTED.size()] : "");
        t.artist = "The " + word() + "s";
        t.album = word() + " " + word();
        t.locator =
            "/home/user/Music/" + t.artist + "/" + t.album + "/" + std::to_string(i % 20) + "_" + t.title + ".mp3";
        tracks.push_back(std::move(t));
    }
    return tracks;
}

// All 50,000 tracks in the library, or half in the library and half found by the folder scan (the found
// files are then checked against the library's ids as well).
void BM_library_search(benchmark::State& state, const char* query, bool half_found) {
    framework::reactive::Runtime runtime;
    framework::storage::install_storage(std::make_shared<framework::storage::MemoryStorage>());
    auto tracks = generated_library(50'000);
    std::vector<Track> found;
    if (half_found) {
        found.assign(std::make_move_iterator(tracks.begin() + 25'000), std::make_move_iterator(tracks.end()));
        tracks.resize(25'000);
    }
    library::init(std::move(tracks), {});
    library::local_found_signal().found.set(std::move(found));
    std::size_t matches = 0;
    for (auto _ : state) {
        auto results = library::search_local_tracks(query);
        matches = results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["matches"] = static_cast<double>(matches);
    framework::storage::install_storage(nullptr);
}

}  // namespace

BENCHMARK_CAPTURE(BM_library_search, 50000_tracks_two_words, "Blue SKY", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_library_search, 50000_tracks_accented_word, "ÉTÉ", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_library_search, 50000_tracks_no_match, "zebra", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_library_search, 50000_tracks_empty_query, "", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_library_search, 25000_library_25000_found_two_words, "Blue SKY", true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
