// The virtual list at the main window's size: 100,000 track rows (artwork tile with a gradient and an
// icon, title and artist, a pill badge, the duration, a drag handle), 56 px each, in a 1200 × 800
// window, painted offscreen. One step is setting the scroll position and running the frame: the rows
// that come into view are built, everything is restyled, laid out and painted. Target: under 4 ms.
//
//   BM_ui_virtual_list_scroll/100000_rows_step_1_row      a wheel-sized step: one row in, one out
//   BM_ui_virtual_list_scroll/100000_rows_step_120_px     one notch of the wheel (120 px)
//   BM_ui_virtual_list_scroll/100000_rows_jump_1_60th     a sixtieth of the list: every row is new

#include "framework/testing/harness.h"
#include "framework/ui/bench_theme.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/gestures.h"
#include "framework/ui/lists/virtual_list.h"
#include "framework/ui/theme/theme_state.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace framework;
using namespace framework::ui;
using framework::ui::bench::install_theme_for_bench;
using framework::ui::bench::NOTE_ICON;

constexpr std::size_t ROWS = 100'000;
// The row's 54 px height plus its 1 px margin above and below. The list places rows by this
// figure, so the two have to change together.
constexpr float ROW_HEIGHT = 56;
// The texts read the position inside their functions instead of capturing a number, so they follow
// the slot if its position changes. The handle is copied out first because the slot is only a
// reference, which the functions may outlive.
Element track_row(const VirtualRow& slot) {
    const auto position = slot.position;
    LinearGradient art{GradientDirection::to(1, 1), {{token("brand-from"), {}}, {token("brand-to"), {}}}};
    return box(style()
                   .row()
                   .items_center()
                   .gap(12)
                   .padding_x(12)
                   .margin_x(12)
                   .margin_y(1)
                   .height(54)
                   .radius(RadiusValue::theme("radius-sm", 8))
                   .hover(style().background(token("hover"))))
        .group()
        .apply(on_press([](const PressEvent&) {}))
        .child(box(style().size(38, 38).shrink(0).radius(8).overflow_hidden().gradient(art).center().colour(WHITE))
                   .child(svg(NOTE_ICON).style(style().size(15.96f, 15.96f))))
        .child(box(style().flex(1, 1, 0).min_width(0).gap(2))
                   .child(text([position] {
                              return "Track title number " + std::to_string(position.get());
                          }).style(style().font_size(13.5f).font_weight(500).one_line()))
                   .child(text([position] {
                              return "Artist " + std::to_string(position.get() % 17);
                          }).style(style().font_size(12).one_line().colour(token("muted-foreground")))))
        .child(
            box(style().row().items_center().height(20).padding_x(8).pill().background(token("primary").alpha(0.14f)))
                .child(text("Local").style(style().font_size(11).font_weight(600).colour(token("primary")))))
        .child(text([position] {
                   // Position 123 gives 3 + 3 and 10 + 23, so "6:33".
                   return std::to_string(3 + position.get() % 4) + ":" + std::to_string(10 + position.get() % 50);
               }).style(style().width(48).font_size(12.5f).tabular_figures().text_align(TextAlign::Right)))
        .child(box(style().size(28, 28).center().opacity(0.35f).group_hover(style().opacity(0.9f)))
                   .on<PointerEvent>([](const PointerEvent&) {})
                   .child(svg(NOTE_ICON).style(style().size(16, 16))));
}

// Shared by all the step sizes. The tree is mounted once, and after that the only thing changed
// from pass to pass is the scroll position.
void scroll_steps(benchmark::State& state, float step) {
    testing::Harness h({.width = 1200, .height = 800});
    install_theme_for_bench();
    // Declared out here and filled in by the mount callback, because the loop and the counters
    // need the handle afterwards.
    Element list;
    h.mount([&] {
        // The count and the row builder are functions that the list calls itself, so no 100,000
        // rows are built up front.
        list = virtual_list({.count = [] { return ROWS; },
                             .row_height = ROW_HEIGHT,
                             .insets = {4, 4, 4, 4},
                             .row = [](const VirtualRow& slot) { return track_row(slot); }});
        return box(style().grow(1).background(token("card"))).child(list);
    });
    // Asked for after the mount, since it depends on the height of the content and of the view.
    // Positions run into the millions, still below 16,777,216, up to which a float holds every
    // whole number.
    const float max = max_scroll_position(list);
    float position = 0;
    for (auto _ : state) {
        position += step;
        // Starts again at the top instead of pushing against the end, where the position would
        // stop changing and the frames would have no new rows to build. The pass that wraps is
        // itself one long jump.
        if (position > max)
            position = 0;
        set_scroll_position(list, position);
        h.window().run_pending_frame();
        state.PauseTiming();
        // Finishes whatever the frame left pending while the clock is stopped, so that it is not
        // charged to the next step.
        h.settle();
        state.ResumeTiming();
    }
    // Read once after the loop, so these figures show the final state, not an average over the
    // steps.
    const auto& frame = h.window().last_frame();
    state.counters["rows_alive"] = double(virtual_list_row_count(list));
    state.counters["elements"] = double(ElementStore::current().live_count());
    state.counters["drawn"] = frame.paint.drawn;
    state.counters["laid_out"] = frame.laid_out ? 1 : 0;
}

void BM_ui_virtual_list_scroll(benchmark::State& state, float step) {
    scroll_steps(state, step);
}

BENCHMARK_CAPTURE(BM_ui_virtual_list_scroll, 100000_rows_step_1_row, ROW_HEIGHT)->Unit(benchmark::kMillisecond);
// 120 px is two rows and 8 px, so a step brings two or three new rows into view.
BENCHMARK_CAPTURE(BM_ui_virtual_list_scroll, 100000_rows_step_120_px, 120.0f)->Unit(benchmark::kMillisecond);
// Insets and rows make 5,600,008 px; less the 800 px view, a sixtieth is about 93,320 px. That is
// some 1,666 rows, while only about 15 fit in the window, so no visible row carries over from one
// step to the next.
BENCHMARK_CAPTURE(BM_ui_virtual_list_scroll, 100000_rows_jump_1_60th, (4 + ROWS * ROW_HEIGHT + 4 - 800) / 60.0f)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Created before the benchmarks run, since each one opens a window, and after the platform
    // variable, which Qt reads at this point.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
