// A large library's costs that a user meets, each printed beside its target: the bytes a position
// checkpoint writes with libraries of 50,000 and 200,000 tracks (at most 64 KB whatever the size), and a
// keystroke in the local search over 200,000 tracks on the engine thread: until the frame that draws the
// typed character (at most 16 ms) and until the results (at most 50 ms), for a first query (over the
// index), for queries that narrow the one before and for a fresh one. The tracks are those that
// bench/launch/measure_launch.sh stores. bench/launch/measure_large_library.sh runs it beside the real
// program's start and memory.
// Usage: large_library_bench [checkpoints|search] (both unless one is named; QT_QPA_PLATFORM=offscreen is
// set when unset).

#include "framework/core/data_folder.h"
#include "framework/core/engine_thread.h"
#include "framework/log/log.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/memory_storage.h"
#include "framework/testing/harness.h"
#include "library/library_store.h"
#include "library/local_source.h"
#include "page_stores.h"
#include "pages/search/search_page.h"
#include "pages/search/search_state.h"
#include "persist/kept_json.h"
#include "persist/persist.h"
#include "persist/track_json.h"
#include "settings/settings_json.h"
#include "support/page_setup.h"
#include "support/temp_folder.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tolvex;
namespace fw = framework;

constexpr std::size_t CHECKPOINTS = 10;
constexpr double CHECKPOINT_TARGET_BYTES = 64 * 1024;
constexpr double DRAW_TARGET_MS = 16;
constexpr double RESULTS_TARGET_MS = 50;

// The tracks of bench/launch/measure_launch.sh's libraries.
std::vector<Track> library_of(std::size_t count) {
    std::vector<Track> tracks;
    tracks.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "%05zu", i);
        const std::string artist = "Artist " + std::to_string(i % 400);
        const std::string album = "Album " + std::to_string(i % 900);
        tracks.push_back(Track{.id = std::string("local:") + id,
                               .source = "local",
                               .title = "Song " + std::to_string(i),
                               .artist = artist,
                               .album = album,
                               .duration_ms = 180000 + (i * 7919) % 120000,
                               .locator = "/music/" + artist + "/" + album + "/" + id + ".flac",
                               .added_ms = 1700000000000 + i * 1000});
    }
    return tracks;
}

void report(const char* what, double value, const char* unit, double target) {
    std::printf("  %-58s %10.1f %-3s target <= %.0f %s  %s\n", what, value, unit, target, unit,
                value <= target ? "ok" : "OVER");
}

// Bytes written by each of CHECKPOINTS position saves, with a library of `count` tracks and a queue of
// one track on the disk, after the store's first write (the library's own file) is done.
void checkpoint_bytes(std::size_t count) {
    tolvex::testing::ScopedDataFolder folder;
    fw::reactive::Runtime runtime;
    auto store = std::make_shared<fw::storage::FileStorage>();
    fw::storage::install_storage(store);
    persist::persist_save_tracks(persist::LIBRARY_KEY, library_of(count));
    persist::persist_save(persist::QUEUE_KEY, KeptQueue{library_of(1), 0, std::nullopt});
    persist::persist_save(settings::SETTINGS_KEY, settings::Settings{});
    (void)store->flush(std::chrono::seconds(60));
    const auto before = store->bytes_written();
    for (std::size_t i = 1; i <= CHECKPOINTS; ++i) {
        persist::persist_save(persist::POSITION_KEY, KeptPosition{0, i * 5003});
        (void)store->flush(std::chrono::seconds(10));
    }
    const double each = double(store->bytes_written() - before) / CHECKPOINTS;
    const std::string what = "bytes written per position checkpoint, " + std::to_string(count) + " tracks";
    report(what.c_str(), each, "B", CHECKPOINT_TARGET_BYTES);
    fw::storage::install_storage(nullptr);
}

// The stores the search page reads; the folder scan of its first search looks in an empty folder.
struct SearchStores {
    explicit SearchStores(fw::testing::Harness& h, std::vector<Track> library)
        : scan_variable(scan_home), stores(h, std::move(library)) {}

    struct ScanHome {
        explicit ScanHome(const tolvex::testing::TempFolder& folder) {
            ::setenv("TOLVEX_SCAN_HOME", folder.path().c_str(), 1);
        }
    };
    tolvex::testing::TempFolder scan_home{"tolvex-bench-scan"};
    ScanHome scan_variable;
    bench::PageStores stores;
};

struct Keystroke {
    double draw_ms = 0;     // until the frame that shows the new query is painted
    double results_ms = 0;  // until the results of the query are in and drawn
};

double elapsed_ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// One keystroke as the query field delivers it: the query changes, the window's next frame draws it,
// then whatever else is due runs until the results are in (the index, when it is being built off the
// engine thread, is waited for without counting the wait).
Keystroke type(fw::testing::Harness& h, const pages::SearchState& state, const std::string& query) {
    Keystroke stroke;
    QElapsedTimer timer;
    timer.start();
    state.query.set(query);
    h.window().run_pending_frame();
    stroke.draw_ms = elapsed_ms(timer);
    const auto is_answered = [&] {
        return state.dispatched.with([&](const std::optional<pages::SearchKey>& key) {
            return key && key->query == query &&
                   state.results.with_untracked([](const pages::SearchResults& r) { return r.is_loaded(); });
        });
    };
    double waited_ms = 0;
    h.settle();
    while (!is_answered()) {
        QElapsedTimer wait;
        wait.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        waited_ms += elapsed_ms(wait);
        h.settle();
    }
    stroke.results_ms = elapsed_ms(timer) - waited_ms;
    return stroke;
}

void keystrokes(std::size_t count) {
    fw::testing::Harness h({.width = 1200, .height = 800});
    const SearchStores stores(h, library_of(count));
    pages::SearchState state;
    h.mount([&state] {
        state = pages::new_search_state();
        return pages::search_page(state);
    });
    h.settle();
    const std::string size = std::to_string(count) + " tracks";
    const struct {
        const char* what;
        const char* query;
    } strokes[] = {
        {"first letter", "s"},        {"narrowing", "so"},        {"narrowing", "son"},
        {"narrowing", "song"},        {"narrowing", "song 1"},    {"narrowing", "song 12"},
        {"fresh query", "artist 17"}, {"fresh query", "album 3"}, {"back to every track", ""},
    };
    Keystroke worst;
    for (const auto& stroke : strokes) {
        const Keystroke took = type(h, state, stroke.query);
        std::printf("    %-22s %-12s draw %7.1f ms   results %7.1f ms\n", stroke.what,
                    ("\"" + std::string(stroke.query) + "\"").c_str(), took.draw_ms, took.results_ms);
        worst.draw_ms = std::max(worst.draw_ms, took.draw_ms);
        worst.results_ms = std::max(worst.results_ms, took.results_ms);
    }
    report(("keystroke until the character is drawn, worst, " + size).c_str(), worst.draw_ms, "ms", DRAW_TARGET_MS);
    report(("keystroke until the results, worst, " + size).c_str(), worst.results_ms, "ms", RESULTS_TARGET_MS);
    h.window().unmount();
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    fw::log::set_file_output(false);
    const std::string only = argc > 1 ? argv[1] : "";
    std::printf("large library\n");
    if (only != "search") {
        checkpoint_bytes(50'000);
        checkpoint_bytes(200'000);
    }
    if (only != "checkpoints") {
        std::printf("  local search, keystroke by keystroke, on the engine thread:\n");
        keystrokes(200'000);
    }
    return 0;
}
