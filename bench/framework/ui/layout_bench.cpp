// Layout benchmarks on a tree shaped like the player's main window: a sidebar of navigation rows and a
// track list of about 230 rows (artwork, title and artist, album, duration), 2,000 elements in all, in a
// 1200x800 window. Text is measured by a fixed-advance measurer so the figures are layout alone.
//
//   BM_layout_build/tree_2000_elements           creating the nodes, styles and measurers, first layout
//   BM_layout_full/tree_2000_elements_1200x800   laying out every node (all caches cleared first)
//   BM_layout_incremental/restyle_100_rows       100 rows change their padding, then layout again
//   BM_layout_incremental/restyle_100_rows_paint_only
//                                                100 rows get an equal layout style (a colour change):
//                                                layout finds nothing to do

#include "framework/ui/layout/layout_tree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace framework::ui::layout;

constexpr Size WINDOW{1200, 800};
// An upper bound rather than an exact count, since the tree grows by whole track rows.
constexpr std::size_t ELEMENTS = 2000;

// Text of a given length in characters, 7 px per character and 16 px per line, wrapped at spaces every
// eight characters.
MeasureFunction text(int characters) {
    // Captures the count by value, because the tree keeps calling the measurer after this function
    // has returned.
    return [characters](const MeasureInput& input) {
        constexpr float ADVANCE = 7;
        constexpr float LINE = 16;
        // The width on a single line: 20 characters give 140 px.
        auto const natural = static_cast<float>(characters) * ADVANCE;
        float width = natural;
        // A width already fixed by layout wins. Otherwise min-content gives 56 px, a definite room
        // is used but not below 56 px, and with neither the text keeps its single-line width. For
        // 20 characters, a room of 100 px gives a width of 100, while a room of 30 px is raised to
        // 56.
        if (input.known.horizontal())
            width = *input.known.horizontal();
        else if (input.available.horizontal().kind() == AvailableSpace::Kind::MinContent)
            width = 8 * ADVANCE;
        else if (auto const room = input.available.horizontal().definite_value())
            width = std::min(natural, std::max(*room, 8 * ADVANCE));
        // The inner maximum avoids a division by zero when the known width is 0, and the outer one
        // gives even an empty text one line. 140 px of text in a width of 100 makes 2 lines, 32 px
        // high; in 56 it makes 3 lines, 48 px high.
        auto const lines = std::max(1.0f, std::ceil(natural / std::max(width, 1.0f)));
        // A width beyond the text's own is cut back: 3 characters in a known 32 px report 21.
        return Size{std::min(width, natural), lines * LINE};
    };
}

LayoutStyle row() {
    LayoutStyle style;
    style.flex_direction = FlexDirection::Row;
    style.align_items = Align::Center;
    return style;
}

// Shrinking is off so that artwork and durations keep their size when a row runs short of room.
LayoutStyle fixed(float width, float height) {
    LayoutStyle style;
    style.size = {{Length::px(width), Length::px(height)}};
    style.flex_shrink = 0;
    return style;
}

// Holds the tree together with the node ids the benchmarks need later: the track rows to restyle,
// and every childless node to mark dirty. A new leaf must be added to `leaves` as well, or a full
// layout would skip its branch.
struct WindowTree {
    LayoutTree tree;
    NodeId root;
    std::vector<NodeId> track_rows;
    std::vector<NodeId> leaves;

    // Children are appended, so the order of the calls is the order on screen.
    NodeId add(NodeId parent, const LayoutStyle& style) {
        const auto node = tree.create_node(style);
        tree.append_child(parent, node);
        return node;
    }

    // Takes the style by value because it changes the minimum width. Zero lets a text become
    // narrower than its longest unbroken piece instead of pushing its neighbours out.
    NodeId add_text(NodeId parent, int characters, LayoutStyle style = {}) {
        style.min_size.horizontal() = Length::px(0);
        const auto node = add(parent, style);
        tree.set_measure(node, text(characters));
        leaves.push_back(node);
        return node;
    }

    Size window;

    WindowTree(std::size_t elements, Size window_size) : window(window_size) {
        auto shell = row();
        // row() centres its children, but here the sidebar and the content have to fill the
        // window's height.
        shell.align_items = Align::Stretch;
        shell.size = {{Length::percent(100), Length::percent(100)}};
        root = tree.create_node(shell);

        LayoutStyle sidebar;
        sidebar.size.horizontal() = Length::px(236);
        sidebar.flex_shrink = 0;
        sidebar.padding = Edges<Length>::all(Length::px(8));
        sidebar.gap.vertical() = Length::px(2);
        const auto side = add(root, sidebar);
        // Each entry adds three nodes, 48 in all. The varying text lengths, 6 to 14 characters,
        // keep the measured widths from being all alike.
        for (int index = 0; index < 16; ++index) {
            auto item = row();
            item.padding = Edges<Length>::all(Length::px(8));
            item.gap.horizontal() = Length::px(12);
            const auto nav = add(side, item);
            leaves.push_back(add(nav, fixed(20, 20)));
            add_text(nav, 6 + index % 9);
        }

        LayoutStyle main;
        main.flex_grow = 1;
        main.min_size.horizontal() = Length::px(0);
        const auto content = add(root, main);
        auto header = row();
        header.size.vertical() = Length::px(56);
        header.padding = Edges<Length>::all(Length::px(12));
        header.gap.horizontal() = Length::px(8);
        header.justify_content = Justify::SpaceBetween;
        const auto bar = add(content, header);
        add_text(bar, 12);
        leaves.push_back(add(bar, fixed(240, 32)));

        LayoutStyle list;
        list.flex_grow = 1;
        // With a zero basis and a zero minimum height the list takes the space left under the
        // header, not the height of its rows, which then overflow and scroll.
        list.flex_basis = Length::px(0);
        list.min_size.vertical() = Length::px(0);
        list.overflow = Overflow::Scroll;
        list.padding = Edges<Length>::all(Length::px(6));
        const auto scroller = add(content, list);
        // A row adds eight nodes, so the check keeps the total within `elements`. With 2000, the
        // 55 nodes made before the loop and 243 rows come to 1999.
        for (int index = 0; tree.node_count() + 9 <= elements; ++index) {
            auto track = row();
            track.padding = Edges<Length>::all(Length::px(8));
            track.gap.horizontal() = Length::px(12);
            track.flex_shrink = 0;
            const auto track_row = add(scroller, track);
            track_rows.push_back(track_row);
            add_text(track_row, 3, fixed(32, 16));
            leaves.push_back(add(track_row, fixed(40, 40)));
            LayoutStyle titles;
            titles.flex_grow = 1;
            titles.flex_basis = Length::px(0);
            titles.min_size.horizontal() = Length::px(0);
            const auto title_column = add(track_row, titles);
            add_text(title_column, 14 + index % 23);
            add_text(title_column, 8 + index % 11);
            LayoutStyle album;
            album.size.horizontal() = Length::percent(25);
            add_text(track_row, 10 + index % 17, album);
            add_text(track_row, 4, fixed(48, 16));
        }
        // Every tree leaves the constructor already laid out, so the other benchmarks start with
        // filled caches.
        lay_out();
    }

    void lay_out() { tree.compute_layout(root, window.width, window.height); }

    // Marking the leaves is enough as long as a dirty mark reaches the ancestors, since every
    // container in this tree has a leaf somewhere below it.
    void invalidate_everything() {
        for (auto leaf : leaves)
            tree.mark_dirty(leaf);
    }
};

// Building includes the first layout, which a window cannot skip.
void BM_layout_build(benchmark::State& state, std::size_t elements) {
    // The tree is a local of the loop body, so its destruction is timed too.
    for (auto _ : state) {
        WindowTree window(elements, WINDOW);
        benchmark::DoNotOptimize(window.root);
    }
    state.counters["elements"] = static_cast<double>(elements);
}
BENCHMARK_CAPTURE(BM_layout_build, tree_2000_elements, ELEMENTS)->Unit(benchmark::kMillisecond);

void BM_layout_full(benchmark::State& state, Size window_size) {
    WindowTree window(ELEMENTS, window_size);
    for (auto _ : state) {
        // Only the layout is timed, not the marking that precedes it.
        state.PauseTiming();
        window.invalidate_everything();
        state.ResumeTiming();
        window.lay_out();
    }
    state.counters["elements"] = static_cast<double>(window.tree.node_count());
    state.counters["measure_calls"] = window.tree.stats().measure_calls;
}
BENCHMARK_CAPTURE(BM_layout_full, tree_2000_elements_1200x800, WINDOW)->Unit(benchmark::kMillisecond);

void BM_layout_incremental(benchmark::State& state, bool changes_layout) {
    WindowTree window(ELEMENTS, WINDOW);
    // Must equal the padding that the constructor gives the track rows. Otherwise the paint-only
    // case would change the layout on its first pass.
    float padding = 8;
    for (auto _ : state) {
        // Alternates 9, 8, 9, so every pass differs from the one before.
        if (changes_layout)
            padding = padding == 8 ? 9 : 8;
        // Needs at least 100 track rows; ELEMENTS gives 243, and a much smaller tree would be
        // indexed out of range.
        for (std::size_t index = 0; index < 100; ++index) {
            // Works on a copy, and the change goes back through set_style, which is where the tree
            // learns of it.
            auto style = window.tree.style(window.track_rows[index]);
            style.padding = Edges<Length>::all(Length::px(padding));
            window.tree.set_style(window.track_rows[index], style);
        }
        window.lay_out();
    }
    state.counters["nodes_laid_out"] = window.tree.stats().nodes_laid_out;
}
BENCHMARK_CAPTURE(BM_layout_incremental, restyle_100_rows, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_layout_incremental, restyle_100_rows_paint_only, false)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
