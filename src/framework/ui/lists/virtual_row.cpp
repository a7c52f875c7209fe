#include "framework/ui/lists/virtual_row.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_ref.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/scroll/scroll_state.h"
#include "framework/ui/scroll/scroll_view.h"
#include "framework/ui/window/window_surface.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace framework::ui {

namespace {

struct Run {
    std::size_t first = 0;
    std::size_t last = 0;  // past the end
    bool operator==(const Run&) const = default;
};

struct Item {
    std::size_t index = 0;
    reactive::Owner owner;
    ElementId element;
};

struct Spacer {
    reactive::Owner owner;
    reactive::Signal<float> width;
    ElementId element;
};

struct RowState {
    VirtualRowProps props;
    ElementId view;
    ElementId row;
    std::size_t part = 0;
    reactive::Owner items_owner;
    reactive::Signal<std::optional<std::size_t>> focused;  // the item that had the focus last
    std::vector<Item> items;                                // in index order
    std::vector<Spacer> spacers;                            // in order along the row
    bool is_built = false;                                  // the first items are there
};

float pitch(const VirtualRowProps& p) {
    return p.item_width + p.gap;
}

// The runs of items to have, in order, none touching the next.
std::vector<Run> runs_to_build(const VirtualRowProps& p, float offset, float viewport,
                               std::optional<std::size_t> focused) {
    const std::size_t count = p.count;
    if (count == 0)
        return {};
    std::vector<Run> wanted{{0, 1}, {count - 1, count}};
    if (pitch(p) > 0) {
        const double start = std::max(0.0f, offset);
        const double first = std::floor(start / pitch(p)) - double(p.overscan);
        const double last = std::ceil((start + std::max(0.0f, viewport)) / pitch(p)) + double(p.overscan);
        wanted.push_back({std::size_t(std::clamp(first, 0.0, double(count))),
                          std::size_t(std::clamp(last, 0.0, double(count)))});
    } else {
        wanted.push_back({0, count});
    }
    if (focused && *focused < count)
        wanted.push_back({*focused == 0 ? 0 : *focused - 1, std::min(count, *focused + 2)});
    std::ranges::sort(wanted, {}, &Run::first);
    std::vector<Run> runs;
    for (const Run& run : wanted) {
        if (run.last <= run.first)
            continue;
        if (!runs.empty() && run.first <= runs.back().last)
            runs.back().last = std::max(runs.back().last, run.last);
        else
            runs.push_back(run);
    }
    return runs;
}

Item build_item(RowState& row, std::size_t index, const std::weak_ptr<RowState>& weak) {
    Item item;
    item.index = index;
    item.owner = reactive::with_owner(row.items_owner, [] { return reactive::create_child_owner(); });
    reactive::with_owner(item.owner, [&] {
        Element element = row.props.item(VirtualRowItem{index, !row.is_built});
        ElementRef reference;
        element.ref(reference);
        // The item stays built while it is the last to have had the focus (its neighbours too, so Tab and
        // Shift+Tab find them); the keyboard brings it into view.
        element.on<FocusEvent>([weak, index, reference](const FocusEvent& event) {
            auto state = weak.lock();
            if (!state || !event.gained)
                return;
            state->focused.set(index);
            if (event.visible)
                scroll_into_view(reference, ScrollAlign::Nearest, ScrollMotion::Animated);
        });
        item.element = element.id();
    });
    return item;
}

ElementId spacer_at(RowState& row, std::size_t ordinal, float width) {
    if (ordinal < row.spacers.size()) {
        row.spacers[ordinal].width.set(width);
        return row.spacers[ordinal].element;
    }
    Spacer spacer;
    spacer.owner = reactive::with_owner(row.items_owner, [] { return reactive::create_child_owner(); });
    reactive::with_owner(spacer.owner, [&] {
        spacer.width = reactive::create_signal(width);
        const auto read = spacer.width;
        spacer.element = box(style().shrink(0).width([read] { return read.get(); })).id();
    });
    row.spacers.push_back(spacer);
    return spacer.element;
}

// Brings the items to the runs: items that stay keep their elements, those that left are disposed, new
// ones are built; each run of items left out between or after them is one spacer.
void reconcile(RowState& row, const std::vector<Run>& runs, const std::weak_ptr<RowState>& weak) {
    std::vector<Item> old_items = std::exchange(row.items, {});
    std::size_t at = 0;
    std::vector<ElementId> children;
    std::size_t spacers = 0;
    std::size_t next = 0;  // the first index not yet placed
    const auto skip_to = [&](std::size_t index) {
        if (index > next)
            children.push_back(spacer_at(row, spacers++, float(index - next) * pitch(row.props) - row.props.gap));
    };
    for (const Run& run : runs) {
        skip_to(run.first);
        for (std::size_t index = run.first; index < run.last; ++index) {
            for (; at < old_items.size() && old_items[at].index < index; ++at)
                old_items[at].owner.dispose();
            if (at < old_items.size() && old_items[at].index == index)
                row.items.push_back(old_items[at++]);
            else
                row.items.push_back(build_item(row, index, weak));
            children.push_back(row.items.back().element);
        }
        next = run.last;
    }
    for (; at < old_items.size(); ++at)
        old_items[at].owner.dispose();
    skip_to(row.props.count);
    for (std::size_t i = spacers; i < row.spacers.size(); ++i)
        row.spacers[i].owner.dispose();
    row.spacers.resize(std::min(row.spacers.size(), spacers));
    store().set_part(row.row, row.part, children);
    row.is_built = true;
}

}  // namespace

Element virtual_row(VirtualRowProps props, const Style& caller) {
    Element view = horizontal_scroll(caller);
    auto scroll = scroll_view_state(view.id());
    auto state = std::make_shared<RowState>();
    state->props = std::move(props);
    state->view = view.id();

    reactive::with_owner(store().node(view.id()).owner, [&] {
        Element row = box(style().row().gap(state->props.gap));
        view.child(row);
        state->row = row.id();
        state->part = reactive::with_owner(store().node(row.id()).owner, [&] { return store().add_part(row.id()); });
        state->items_owner = reactive::create_child_owner();
        state->focused = reactive::create_signal(std::optional<std::size_t>());

        // Until the view has been laid out, the window's width stands in for its viewport.
        WindowInput* input = WindowInput::around_current_owner();
        WindowSurface* window = input ? &input->window() : nullptr;
        const reactive::Signal<float> offset = axis_offset(*scroll);
        const auto metrics = scroll->metrics;
        const auto focused = state->focused;
        auto runs = reactive::create_memo([=, props = state->props] {
            const ScrollMetrics m = metrics.get();
            const float viewport = m.is_known ? m.viewport : window ? window->viewport().width : 0.0f;
            return runs_to_build(props, offset.get(), viewport, focused.get());
        });
        // The effect holds the state; the items' listeners only look it up.
        reactive::create_effect([state, runs] {
            const std::vector<Run> now = runs.get();
            reactive::untrack([&] { reconcile(*state, now, state); });
        });
    });
    return view;
}

}  // namespace framework::ui
