// Element tree benchmarks on a window shaped like the player's main window: a sidebar of navigation
// rows and a track list of 220 rows (artwork with a gradient and an icon, title and artist, a pill
// badge, the duration) in a scroll view, about 2,000 elements, at 1200x800, painted offscreen.
//
//   BM_ui_build/tree_2000_elements                 building the tree, first restyle, layout and paint
//   BM_ui_layout_and_paint/tree_2000_elements_1200x800
//                                                  every layout node dirty and the whole window repainted
//   BM_ui_restyle/restyle_100_rows_paint_only      100 rows change their bound background: restyle and
//                                                  repaint what changed, no layout

#include "framework/reactive/signal.h"
#include "framework/testing/harness.h"
#include "framework/ui/bench_theme.h"
#include "framework/ui/element/element_kinds.h"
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

constexpr int ROWS = 220;
// The index is captured by value, since the background function runs again long after this call
// returns. Each row's function reads the signal, but its result changes only for rows the
// threshold passes over: going from 0 to 100 tints rows 0 to 99 and leaves row 100 with the empty
// colour. The duration is made from the index too: row 57 gives 3 + 1 and 10 + 7, so "4:17", and
// the added 10 keeps the seconds at two digits.
Element track_row(int index, reactive::Signal<int> selected_below) {
    LinearGradient art{GradientDirection::to(1, 1), {{token("brand-from"), {}}, {token("brand-to"), {}}}};
    return box(style()
                   .row()
                   .items_center()
                   .gap(12)
                   .padding_x(12)
                   .margin_x(12)
                   .margin_y(1)
                   .height(54)
                   .shrink(0)
                   .radius(RadiusValue::theme("radius-sm", 8))
                   .background(
                       [=] { return index < selected_below.get() ? token("primary").alpha(0.16f) : ColourValue(); })
                   .hover(style().background(token("hover"))))
        .group()
        .child(box(style().size(38, 38).shrink(0).radius(8).overflow_hidden().gradient(art).center().colour(WHITE))
                   .child(svg(NOTE_ICON).style(style().size(15.96f, 15.96f))))
        .child(box(style().flex(1, 1, 0).min_width(0).gap(2))
                   .child(text("Track title number " + std::to_string(index))
                              .style(style().font_size(13.5f).font_weight(500).one_line()))
                   .child(text("Artist " + std::to_string(index % 17))
                              .style(style().font_size(12).one_line().colour(token("muted-foreground")))))
        .child(
            box(style().row().items_center().height(20).padding_x(8).pill().background(token("primary").alpha(0.14f)))
                .child(text("Local").style(style().font_size(11).font_weight(600).colour(token("primary")))))
        .child(text(std::to_string(3 + index % 4) + ":" + std::to_string(10 + index % 50))
                   .style(style().width(48).font_size(12.5f).tabular_figures().text_align(TextAlign::Right)));
}

// The list starts from a zero basis and grows into the width that the 236 px sidebar leaves. The
// signal is only handed through to the rows; nothing in the window itself reads it.
Element main_window(reactive::Signal<int> selected_below) {
    auto sidebar =
        box(style().width(236).background(token("sidebar")).border_right(1, token("hover")).padding(12).gap(2));
    for (int i = 0; i < 12; ++i)
        sidebar.child(box(style().row().items_center().gap(12).height(36).padding_x(12).radius(8))
                          .child(svg(NOTE_ICON).style(style().size(18, 18)))
                          .child(text("Navigation " + std::to_string(i))));
    auto list = scroll_view(style().flex(1, 1, 0).padding_y(4));
    // All rows are real elements, also those out of view: at 54 px each they come to at least
    // 11,880 px in an 800 px window. That is why layout costs far more here than the visible rows
    // alone would, while paint can be limited to what shows.
    for (int i = 0; i < ROWS; ++i)
        list.child(track_row(i, selected_below));
    return box(style().row().grow(1).background(token("card"))).child(sidebar).child(list);
}

// Reads the current store, so it is called while the harness that holds the tree is still in
// scope.
std::size_t count_elements() {
    return ElementStore::current().live_count();
}

void BM_ui_build(benchmark::State& state) {
    // The harness is a local of the loop body, so its construction, the theme and the teardown of
    // the whole tree are timed along with the build.
    for (auto _ : state) {
        testing::Harness h({.width = 1200, .height = 800});
        // The theme goes in before the mount because the rows name their colours by token, and the
        // first restyle looks them up.
        install_theme_for_bench();
        auto selected = reactive::create_signal(0);
        h.mount([&] { return main_window(selected); });
        state.counters["elements"] = double(count_elements());
    }
}
BENCHMARK(BM_ui_build)->Name("BM_ui_build/tree_2000_elements")->Unit(benchmark::kMillisecond);

void BM_ui_layout_and_paint(benchmark::State& state) {
    testing::Harness h({.width = 1200, .height = 800});
    install_theme_for_bench();
    auto selected = reactive::create_signal(0);
    // Mounted once, outside the loop, so that building the tree stays out of the figure.
    h.mount([&] { return main_window(selected); });
    auto& store = ElementStore::current();
    for (auto _ : state) {
        // The walk over all the elements is preparation, not layout or paint, so the clock stands
        // still for it.
        state.PauseTiming();
        // Without this the nodes would still be laid out from the previous frame and the pass
        // would have nothing to compute.
        store.for_each([&](ElementId, ElementNode& node) { store.layout().mark_dirty(node.layout_node); });
        h.window().invalidate_all(true);
        state.ResumeTiming();
        h.window().run_frame();
    }
    // Taken after the loop, so the counters describe the last frame and are not averages.
    const auto& frame = h.window().last_frame();
    state.counters["elements"] = double(count_elements());
    state.counters["nodes_laid_out"] = frame.nodes_laid_out;
    state.counters["drawn"] = frame.paint.drawn;
}
BENCHMARK(BM_ui_layout_and_paint)
    ->Name("BM_ui_layout_and_paint/tree_2000_elements_1200x800")
    ->Unit(benchmark::kMillisecond);

void BM_ui_restyle(benchmark::State& state) {
    testing::Harness h({.width = 1200, .height = 800});
    install_theme_for_bench();
    auto selected = reactive::create_signal(0);
    h.mount([&] { return main_window(selected); });
    bool on = false;
    for (auto _ : state) {
        on = !on;
        // The value has to alternate: writing the same threshold twice would leave no background
        // different and the frame with nothing to repaint.
        selected.set(on ? 100 : 0);  // the bound backgrounds of rows 0-99 re-evaluate
        h.window().run_frame();
    }
    const auto& frame = h.window().last_frame();
    state.counters["restyled"] = double(frame.restyled);
    // Reported so that a run shows whether the frame stayed paint-only: 0 means that the colour
    // change caused no layout.
    state.counters["laid_out"] = frame.laid_out ? 1 : 0;
    state.counters["dirty_rects"] = double(frame.dirty_rects);
}
BENCHMARK(BM_ui_restyle)->Name("BM_ui_restyle/restyle_100_rows_paint_only")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt chooses its platform plugin here, so the variable has to be set first. The 0 passed to
    // setenv keeps a platform that the caller has already chosen.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
