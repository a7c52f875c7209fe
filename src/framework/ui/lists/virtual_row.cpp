// Virtual row: its scroll view, and the band of it in view for the items it shares with the grid.

#include "framework/ui/lists/virtual_row.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/lists/virtual_items.h"
#include "framework/ui/scroll/scroll_state.h"
#include "framework/ui/scroll/scroll_view.h"
#include "framework/ui/window/window_surface.h"

#include <algorithm>
#include <vector>

namespace framework::ui {

Element virtual_row(VirtualRowProps props, const Style& caller) {
    Element view = horizontal_scroll(caller);
    auto scroll = scroll_view_state(view.id());

    reactive::with_owner(store().node(view.id()).owner, [&] {
        Element row = box(style().row().gap(props.gap));
        view.child(row);
        auto items = virtual_lines::make_virtual_items(
            row, props.item,
            [](reactive::Signal<float> width) { return box(style().shrink(0).width([width] { return width.get(); })); },
            props.gap);

        // Until the view has been laid out, the window's width stands in for its viewport.
        WindowInput* input = WindowInput::around_current_owner();
        WindowSurface* window = input ? &input->window() : nullptr;
        const reactive::Signal<float> offset = axis_offset(*scroll);
        const auto metrics = scroll->metrics;
        const auto focused = items->focused;
        const std::size_t count = props.count;
        const float pitch = props.item_width + props.gap;
        auto runs = reactive::create_memo([=, overscan = props.overscan] {
            const ScrollMetrics m = metrics.get();
            const float viewport = m.is_known ? m.viewport : window ? window->viewport().width : 0.0f;
            const float start = std::max(0.0f, offset.get());
            return virtual_lines::lines_to_build(count, pitch, {start, start + viewport}, overscan, focused.get());
        });
        // The effect holds the items; their listeners only look them up.
        reactive::create_effect([items, runs, count, pitch] {
            const std::vector<virtual_lines::LineRun> now = runs.get();
            reactive::untrack([&] { virtual_lines::reconcile(items, now, 1, count, pitch); });
        });
    });
    return view;
}

}  // namespace framework::ui
