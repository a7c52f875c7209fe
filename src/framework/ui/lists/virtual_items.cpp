// Virtual items: the lines to build for a band of the view, and the reconciliation that keeps, builds and
// disposes items and sizes the spacers between them (see virtual_items.h).

#include "framework/ui/lists/virtual_items.h"

#include "framework/reactive/owner.h"
#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element_ref.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/events.h"
#include "framework/ui/scroll/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace framework::ui::virtual_lines {

// Gathers the two ends, the band with its overscan and the focused line with its neighbours, then
// sorts and merges them. With 100 lines, pitch 50, a band of 500 to 800 and overscan 1, 10 - 1 and
// 16 + 1 give {9, 17}, so the runs are {0, 1}, {9, 17} and {99, 100}.
std::vector<LineRun> lines_to_build(std::size_t lines, float pitch, Band band, std::size_t overscan,
                                    std::optional<std::size_t> focused_line) {
    if (lines == 0)
        return {};
    std::vector<LineRun> wanted{{0, 1}, {lines - 1, lines}};
    if (pitch > 0) {
        // Kept in double because the overscan can take the first line below zero, where an
        // unsigned value would wrap; the clamp comes before the cast.
        const double first = std::floor(std::max(0.0f, band.start) / pitch) - double(overscan);
        const double last = std::ceil(std::max(0.0f, band.end) / pitch) + double(overscan);
        wanted.push_back({std::size_t(std::clamp(first, 0.0, double(lines))),
                          std::size_t(std::clamp(last, 0.0, double(lines)))});
    } else {
        wanted.push_back({0, lines});
    }
    if (focused_line && *focused_line < lines)
        wanted.push_back({*focused_line == 0 ? 0 : *focused_line - 1, std::min(lines, *focused_line + 2)});
    std::ranges::sort(wanted, {}, &LineRun::first);
    std::vector<LineRun> runs;
    for (const LineRun& run : wanted) {
        // A band wholly past the last line clamps to {lines, lines} and drops out here.
        if (run.last <= run.first)
            continue;
        // Runs that merely touch are joined too: {0, 1} and {1, 5} become {0, 5}, so a gap between
        // runs is at least one line.
        if (!runs.empty() && run.first <= runs.back().last)
            runs.back().last = std::max(runs.back().last, run.last);
        else
            runs.push_back(run);
    }
    return runs;
}

std::shared_ptr<VirtualItems> make_virtual_items(const Element& parent,
                                                 std::function<Element(const VirtualRowItem&)> item,
                                                 std::function<Element(reactive::Signal<float>)> spacer, float gap) {
    auto items = std::make_shared<VirtualItems>();
    items->item = std::move(item);
    items->spacer = std::move(spacer);
    items->gap = gap;
    items->parent = parent.id();
    reactive::with_owner(store().node(parent.id()).owner, [&] {
        items->part = store().add_part(parent.id());
        items->items_owner = reactive::create_child_owner();
        items->focused = reactive::create_signal(std::optional<std::size_t>());
    });
    return items;
}

namespace {

using Item = VirtualItems::Item;

Item build_item(VirtualItems& state, std::size_t index, const std::weak_ptr<VirtualItems>& weak) {
    Item item;
    item.index = index;
    // An owner for each item lets reconcile dispose one and leave its neighbours alone.
    item.owner = reactive::with_owner(state.items_owner, [] { return reactive::create_child_owner(); });
    reactive::with_owner(item.owner, [&] {
        // is_built stays false until the first reconcile ends, which is how the builder can tell
        // the first items from later ones.
        Element element = state.item(VirtualRowItem{index, !state.is_built});
        ElementRef reference;
        element.ref(reference);
        // The item stays built while it is the last to have had the focus (its neighbours too, so Tab and
        // Shift+Tab find them); the keyboard brings it into view.
        element.on<FocusEvent>([weak, index, reference](const FocusEvent& event) {
            auto items = weak.lock();
            if (!items || !event.gained)
                return;
            // Only a gain gets here; losing the focus leaves the index in place, so that item's
            // line stays wanted.
            items->focused.set(index);
            if (event.visible)
                scroll_into_view(reference, ScrollAlign::Nearest, ScrollMotion::Animated);
        });
        item.element = element.id();
    });
    return item;
}

// Spacers are reused by their order along the flow, not by the lines they stand for; reuse only
// sets the length signal. Ordinals must count up from 0 without holes, since a new spacer goes at
// the end of the vector.
ElementId spacer_at(VirtualItems& state, std::size_t ordinal, float length) {
    if (ordinal < state.spacers.size()) {
        state.spacers[ordinal].length.set(length);
        return state.spacers[ordinal].element;
    }
    VirtualItems::Spacer spacer;
    spacer.owner = reactive::with_owner(state.items_owner, [] { return reactive::create_child_owner(); });
    reactive::with_owner(spacer.owner, [&] {
        spacer.length = reactive::create_signal(length);
        spacer.element = state.spacer(spacer.length).id();
    });
    state.spacers.push_back(spacer);
    return spacer.element;
}

}  // namespace

void reconcile(const std::shared_ptr<VirtualItems>& items, const std::vector<LineRun>& runs, std::size_t columns,
               std::size_t count, float pitch) {
    VirtualItems& state = *items;
    columns = std::max<std::size_t>(1, columns);
    const std::size_t lines = (count + columns - 1) / columns;
    // Old items and wanted indexes both rise, so a single pass with `at` pairs them. Items are
    // matched by index, so a change of columns alone rebuilds none that stay wanted.
    std::vector<Item> old_items = std::exchange(state.items, {});
    std::size_t at = 0;
    std::vector<ElementId> children;
    std::size_t spacers = 0;
    std::size_t next = 0;  // the first line not yet placed
    const auto skip_to = [&](std::size_t line) {
        // The parent puts its own gap on both sides of the spacer, so one gap is taken off: 8
        // lines of 40 with gap 10 are 8 * 50 - 10 = 390.
        if (line > next)
            children.push_back(spacer_at(state, spacers++, float(line - next) * pitch - state.gap));
    };
    for (const LineRun& run : runs) {
        skip_to(run.first);
        const std::size_t end = std::min(count, run.last * columns);
        for (std::size_t index = run.first * columns; index < end; ++index) {
            for (; at < old_items.size() && old_items[at].index < index; ++at)
                old_items[at].owner.dispose();
            if (at < old_items.size() && old_items[at].index == index)
                state.items.push_back(old_items[at++]);
            else
                state.items.push_back(build_item(state, index, items));
            children.push_back(state.items.back().element);
        }
        next = run.last;
    }
    for (; at < old_items.size(); ++at)
        old_items[at].owner.dispose();
    // Fills the room after the last run; it adds nothing when the runs include the last line, as
    // those of lines_to_build do.
    skip_to(lines);
    // Spacers beyond those used this time are disposed before the resize forgets their handles.
    for (std::size_t i = spacers; i < state.spacers.size(); ++i)
        state.spacers[i].owner.dispose();
    state.spacers.resize(std::min(state.spacers.size(), spacers));
    store().set_part(state.parent, state.part, children);
    state.is_built = true;
}

}  // namespace framework::ui::virtual_lines
