// Virtual grid: where the grid lies in its scroll view, its width and its items' height, read from each
// frame's layout; the band of it in view and the rows to build for it, shared with the virtual row.

#include "framework/ui/lists/virtual_grid.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/style/values.h"
#include "framework/ui/lists/virtual_items.h"
#include "framework/ui/scroll/scroll_state.h"
#include "framework/ui/window/window_surface.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace framework::ui {

namespace {

// What the last layout said of the grid.
struct Place {
    bool is_known = false;
    ElementId view;  // the vertical scroll view around it; none when it is not in one
    float top = 0;   // its top in the view's content (without a view: in the window)
    float viewport = 0;
    float width = 0;
    float item_height = 0;  // the first item's; 0 until it is laid out
    bool operator==(const Place&) const = default;
};

struct Plan {
    std::size_t columns = 1;
    float pitch = 0;
    std::vector<virtual_lines::LineRun> runs;
    bool operator==(const Plan&) const = default;
};

Place measure(ElementId grid, const virtual_lines::VirtualItems& items, float window_height) {
    Place place;
    const ElementNode* node = store().find(grid);
    if (!node)
        return place;
    const auto& layout = store().layout();
    place.is_known = true;
    place.width = layout.box(node->layout_node).width;
    if (!items.items.empty() && items.items.front().index == 0)
        if (const ElementNode* first = store().find(items.items.front().element))
            place.item_height = layout.box(first->layout_node).height;
    // Up to the nearest vertical scroll view, adding up the boxes' offsets.
    float y = 0;
    for (ElementId at = grid; store().contains(at);) {
        const ElementNode& n = store().node(at);
        y += layout.box(n.layout_node).y;
        if (auto state = scroll_view_state(n.parent); state && state->axis == ScrollAxis::Vertical) {
            const auto& view_box = layout.box(store().node(state->element).layout_node);
            const ScrollMetrics m = state->metrics.get_untracked();
            place.view = state->element;
            place.top = y - view_box.border[layout::Edge::Top];
            place.viewport = m.is_known ? m.viewport : view_box.height;
            return place;
        }
        at = n.parent;
    }
    place.top = y;
    place.viewport = window_height;
    return place;
}

}  // namespace

std::size_t virtual_grid_columns(float width, float item_width, float gap) {
    if (item_width + gap <= 0)
        return 1;
    // A hair of slack: a width that holds n items exactly must not lose one to rounding.
    const double fits = std::floor((double(width) + gap) / (double(item_width) + gap) + 1e-4);
    return std::size_t(std::max(1.0, fits));
}

Element virtual_grid(VirtualGridProps props, const Style& caller) {
    Element grid = box(style().row().wrap().gap(props.gap).extend(caller));
    auto items = virtual_lines::make_virtual_items(
        grid, props.item,
        [](reactive::Signal<float> height) {
            return box(style().width(percent(100)).shrink(0).height([height] { return height.get(); }));
        },
        props.gap);

    reactive::with_owner(store().node(grid.id()).owner, [&] {
        // Until the grid has been laid out, the window stands in for its width and its view.
        WindowInput* input = WindowInput::around_current_owner();
        WindowSurface* window = input ? &input->window() : nullptr;
        auto place = reactive::create_signal(Place{});
        const ElementId id = grid.id();
        if (window) {
            std::weak_ptr<virtual_lines::VirtualItems> weak = items;
            const std::uint64_t observer = window->add_frame_observer([weak, place, id, window] {
                auto held = weak.lock();
                if (!held || !place.is_alive())
                    return;
                const Place now = measure(id, *held, window->viewport().height);
                if (now != place.get_untracked())
                    place.set(now);
            });
            // A checked handle: the window may be gone before the grid's owner is.
            reactive::on_cleanup([checked = QPointer<WindowSurface>(window), observer] {
                if (checked)
                    checked->remove_frame_observer(observer);
            });
        }
        const auto focused = items->focused;
        auto plan = reactive::create_memo([=] {
            const Place p = place.get();
            const float width = p.is_known ? p.width : window ? window->viewport().width : 0.0f;
            Plan out;
            out.columns = virtual_grid_columns(width, props.item_width, props.gap);
            out.pitch = (p.item_height > 0 ? p.item_height : props.item_height) + props.gap;
            virtual_lines::Band band{0, window ? window->viewport().height : 0.0f};
            if (p.is_known) {
                float offset = 0;
                if (auto view = scroll_view_state(p.view))
                    offset = std::clamp(axis_offset(*view).get(), 0.0f, view->metrics.get_untracked().max_position());
                band = {offset - p.top, offset - p.top + p.viewport};
            }
            const std::size_t rows = (props.count + out.columns - 1) / out.columns;
            const std::optional<std::size_t> at = focused.get();
            out.runs = virtual_lines::lines_to_build(rows, out.pitch, band, props.overscan,
                                             at ? std::optional<std::size_t>(*at / out.columns) : std::nullopt);
            return out;
        });
        // The effect holds the items; their listeners only look them up.
        reactive::create_effect([items, plan, count = props.count] {
            const Plan now = plan.get();
            reactive::untrack([&] { virtual_lines::reconcile(items, now.runs, now.columns, count, now.pitch); });
        });
    });
    return grid;
}

}  // namespace framework::ui
