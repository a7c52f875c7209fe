// The DJ deck's costs: a frame of a playing deck at the stage of a 1200x800 window (1136x668), the
// drawing's operations and their replay onto an image (target 8 ms); and one frame step of a playing deck whose platter
// and arm move, on a fake clock over the real player store (target 20 µs).
// Figures before and after shadows became reduced coverage masks: ARCHITECTURE.md, "Frame budget of
// the canvas".

#include "deck/deck_motion.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/runtime.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "framework/tasks/executor.h"
#include "framework/tasks/fake_clock.h"
#include "framework/ui/canvas/canvas2d.h"
#include "framework/ui/canvas/replay.h"
#include "history/history_store.h"
#include "pages/dj/deck_drawing.h"
#include "persist/kept_start.h"
#include "player/store/player_store.h"
#include "settings/settings_store.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace tolvex::pages;
namespace canvas = framework::ui::canvas;

constexpr int WIDTH = 1136;
constexpr int HEIGHT = 668;

visuals::BrandStops deck_bench_brand() {
    return {{visuals::Hsla{0.75f, 0.8f, 0.6f, 1}, visuals::Hsla{0.9f, 0.7f, 0.55f, 1},
             visuals::Hsla{0.05f, 0.85f, 0.6f, 1}}};
}

// Mode 0: the whole drawing made and replayed each frame. Mode 1: as the page paints it, the still part
// (sleeve, body, platter, record) kept as a picture from its one replay and drawn, the moving part made
// and replayed over it.
void BM_deck_frame(benchmark::State& state) {
    const bool split = state.range(0) == 1;
    tolvex::deck::DeckState deck;
    deck.platter_angle = 1.0f;
    deck.play_seconds = 3.0f;
    deck.arm_angle = 2.0f;
    deck.arm_phase = tolvex::deck::ArmPhase::OnRecord;
    visuals::AnalysisFrame frame;
    frame.levels.assign(64, 0.4f);
    frame.beat = 0.8f;
    const auto geometry = tolvex::deck::deck_geometry_for(WIDTH, HEIGHT);
    QImage target(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    QImage still(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
    still.fill(Qt::transparent);
    if (split) {
        canvas::Canvas2D c;
        dj::draw_deck_with(
            c, {deck, frame, geometry, std::nullopt, "A title", deck_bench_brand(), std::nullopt, std::nullopt},
            dj::DeckPart::Still);
        QPainter painter(&still);
        canvas::replay(c.finish(), painter);
    }
    std::size_t commands = 0;
    for (auto _ : state) {
        // The platter turns and the arm follows the groove from one frame to the next.
        deck.platter_angle += 0.07f;
        deck.play_seconds += 0.016f;
        deck.arm_angle += 0.0005f;
        canvas::Canvas2D c;
        dj::draw_deck_with(
            c, {deck, frame, geometry, std::nullopt, "A title", deck_bench_brand(), std::nullopt, std::nullopt},
            split ? dj::DeckPart::Moving : dj::DeckPart::Whole);
        const canvas::Drawing drawing = c.finish();
        target.fill(Qt::black);
        QPainter painter(&target);
        if (split)
            painter.drawImage(0, 0, still);
        canvas::replay(drawing, painter);
        commands = drawing.size();
    }
    state.counters["commands"] = static_cast<double>(commands);
    state.counters["target_ms"] = 8;
}
BENCHMARK(BM_deck_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_frame_step(benchmark::State& state) {
    framework::reactive::Runtime runtime;
    framework::tasks::FakeClock clock;
    framework::tasks::Executor executor{clock};
    framework::storage::install_storage(std::make_shared<framework::storage::MemoryStorage>());
    tolvex::settings::init();
    tolvex::history::init({});
    tolvex::persist::KeptStart start;
    tolvex::Track track;
    track.id = "a";
    track.source = "local";
    track.title = "A";
    track.duration_ms = 180'000;
    start.queue = {track};
    start.current_index = 0;
    start.duration_ms = 180'000;
    tolvex::player::init(start);
    const auto& player = tolvex::player::use_player();
    player.status.set(tolvex::player::PlaybackStatus::Playing);
    player.position_ms.set(60'000);

    const auto size = framework::reactive::create_signal(std::pair<float, float>{1136.0f, 668.0f});
    tolvex::deck::DeckState initial;
    initial.running = true;
    tolvex::deck::DeckFrames frames{
        clock.framework_ms(), framework::reactive::create_memo([size] {
            return tolvex::deck::deck_geometry_for(size.get().first, size.get().second);
        }),
        framework::reactive::create_signal(initial, framework::reactive::Compare::AlwaysChanged)};
    for (auto _ : state) {
        clock.advance(std::chrono::milliseconds(16));
        tolvex::deck::advance_deck(frames);
    }
    benchmark::DoNotOptimize(frames.state.get_untracked().platter_angle);
    state.counters["target_us"] = 20;
    tolvex::player::reset_player_for_tests();
    executor.run_until_idle();
    framework::storage::install_storage(nullptr);
}
BENCHMARK(BM_frame_step)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
