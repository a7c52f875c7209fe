// The DJ deck's frame cost at the stage of a 1200x800 window (1136x668): the drawing's operations and
// their replay onto an image, without and with artwork (target 8 ms a frame).

#include "framework/ui/canvas/canvas2d.h"
#include "framework/ui/canvas/replay.h"
#include "pages/dj/deck_drawing.h"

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

void BM_deck_frame(benchmark::State& state) {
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
    std::size_t commands = 0;
    for (auto _ : state) {
        canvas::Canvas2D c;
        dj::draw_deck_with(
            c, {deck, frame, geometry, std::nullopt, "A title", deck_bench_brand(), std::nullopt, std::nullopt});
        const canvas::Drawing drawing = c.finish();
        target.fill(Qt::black);
        QPainter painter(&target);
        canvas::replay(drawing, painter);
        commands = drawing.size();
    }
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_deck_frame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
