// The classic windows' costs: a wheel step in the playlist editor over a queue of 100,000 tracks (only
// the row slots in view recompute; the target: 2 ms with the frame), and one equalizer band write in auto
// mode with 5,000 remembered track curves (the whole map is loaded and saved again; the target: 10 ms).

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/storage/memory_storage.h"
#include "framework/testing/harness.h"
#include "history/history_store.h"
#include "pages/classic/classic_player_window.h"
#include "pages/classic/eq_settings.h"
#include "persist/kept_start.h"
#include "persist/track_eqs.h"
#include "player/store/player_store.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "shell/navigation.h"
#include "skins/library/skins_store.h"
#include "skins/support/skin_fixture.h"
#include "skins/wsz/read_wsz.h"
#include "support/page_setup.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tolvex;
namespace fw = framework;

// Everything that tells tracks apart comes from `i`: numbered(7) has the id "t7", the title "Title
// 7" and the locator "/music/t7.mp3", so a queue built from a running index holds no duplicate
// ids.
Track numbered(std::size_t i) {
    Track t;
    t.id = "t" + std::to_string(i);
    t.source = "local";
    t.title = "Title " + std::to_string(i);
    t.artist = "Artist";
    t.duration_ms = 200'000;
    t.locator = "/music/" + t.id + ".mp3";
    return t;
}

// Sets up the stores and mounts the classic player window on the caller's harness, and ends the
// page setup when it goes out of scope. The harness has to be declared before this object, so that
// it is still alive when the destructor runs.
struct ClassicStores {
    ClassicStores(fw::testing::Harness& h, std::vector<Track> queue, std::optional<std::uint64_t> current)
        : memory(std::make_shared<fw::storage::MemoryStorage>()) {
        ::setenv("TOLVEX_TEST_SOURCE_DIR", TOLVEX_SOURCE_DIR, 0);
        tolvex::testing::begin_page_setup(h, memory);
        skins::init();
        shell::init_shell_state();
        history::init({});
        persist::KeptStart start;
        start.queue = std::move(queue);
        start.current_index = current;
        player::init(start);
        auto data = skins::read_wsz(tolvex::testing::make_zip(tolvex::testing::complete_skin_entries()));
        skins::set_classic_skin(skins::classic_skin_from_data("Bench.wsz", std::move(*data)));
        // Set before the mount, so the window's first build already includes the equalizer and the
        // playlist; the wheel benchmark looks up the playlist's rows right after construction.
        settings::update_settings([](settings::Settings& s) {
            s.winamp_scale = 1;
            s.winamp.show_eq = true;
            s.winamp.show_playlist = true;
            s.winamp.playlist_rows = 4;
        });
        h.mount([] {
            const auto active = fw::reactive::create_signal(true);
            const auto scale = fw::reactive::create_memo([] { return 1.0f; });
            return pages::classic::classic_player_window(active, scale);
        });
        h.settle();
    }
    ~ClassicStores() { tolvex::testing::end_page_setup(); }

    std::shared_ptr<fw::storage::MemoryStorage> memory;
};

void BM_editor_wheel_step_100000_tracks(benchmark::State& state) {
    fw::testing::Harness h({.width = 600, .height = 700});
    std::vector<Track> queue;
    queue.reserve(100'000);
    for (std::size_t i = 0; i < 100'000; ++i)
        queue.push_back(numbered(i));
    const ClassicStores stores(h, std::move(queue), std::nullopt);
    const QPointF over_rows = h.rect(h.find(fw::testing::by_test_id("classic-playlist-rows"))).center();
    // The step flips between 1 and -1, so the view goes back and forth over the same rows instead
    // of drifting through the queue as iterations add up.
    float step = 1;
    for (auto _ : state) {
        h.wheel(over_rows, {.dy = step});
        h.settle();
        step = -step;
    }
    // Locals are destroyed in reverse order, `stores` before `h`, so the window is unmounted here,
    // while the page setup it was built on is still in place.
    h.window().unmount();
}

void BM_eq_write_auto_5000_curves(benchmark::State& state) {
    fw::testing::Harness h({.width = 600, .height = 700});
    const ClassicStores stores(h, {numbered(0)}, 0);
    TrackEqs curves;
    // The keys follow the ids numbered() gives, "t0" to "t4999", so the one queued track already
    // has a curve in the map.
    for (std::size_t i = 0; i < 5'000; ++i)
        curves["t" + std::to_string(i)] = EqCurve{1.5f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    persist::save_track_eqs(curves);
    settings::update_settings([](settings::Settings& s) { s.eq.is_auto = true; });
    // Alternating 0 and 1 makes each write differ from the one before it.
    float fraction = 0;
    for (auto _ : state) {
        pages::classic::set_eq_band(4, fraction);
        fraction = fraction == 0 ? 1 : 0;
    }
    h.window().unmount();
}

}  // namespace

BENCHMARK(BM_editor_wheel_step_100000_tracks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_eq_write_auto_5000_curves)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The application object must exist before a benchmark creates widgets, and it takes Qt's own
    // options out of argv before the benchmark library parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
