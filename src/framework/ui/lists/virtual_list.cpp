/*
 * Shows a long list of equally tall rows in a vertical scroll view while building only the rows
 * near the visible part. A content box as tall as all the rows gives the scroll range, and each
 * built row is placed absolutely from its position signal. Scroll offset, viewport, count and
 * extra bottom room feed a memo of the wanted range; an effect on that range and the keys then
 * reconciles the rows. The state of each list sits in a map on the engine thread, keyed by the
 * view's element id, where the query and scroll functions find it until the view's owner is
 * cleaned up.
 */
#include "framework/ui/lists/virtual_list.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/thread_slot.h"
#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/scroll/scroll_state.h"
#include "framework/ui/window/window_surface.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace framework::ui {

namespace {

struct RowRange {
    std::size_t first = 0;
    std::size_t last = 0;  // past the end
    bool operator==(const RowRange&) const = default;
};

// `position` is the signal the row's placement reads, and `at` is the same number as a plain
// value; reconcile must change both together. A Row with no live signal is a placeholder that is
// still to be built.
struct Row {
    reactive::Owner owner;
    reactive::Signal<std::size_t> position;
    std::uint64_t key = 0;
    std::size_t at = 0;
    ElementId element;
};

// The map of lists holds this strongly, while the effect holds it weakly, so erasing the map entry
// lets it go.
struct ListState {
    VirtualListProps props;
    ElementId view;
    ElementId content;
    std::size_t part = 0;
    reactive::Owner rows_owner;
    std::vector<Row> rows;  // in position order
};

using ListMap = std::unordered_map<ElementId, std::shared_ptr<ListState>>;
struct ListSlot {
    std::shared_ptr<ListMap> map;
};
const reactive::ThreadSlot<ListSlot> LISTS("virtual lists are kept on the engine thread");

// Makes the map on first use. list_state uses try_get instead, so merely asking about a list
// creates nothing.
std::shared_ptr<ListMap> lists() {
    if (!LISTS.is_set())
        LISTS.set(ListSlot{std::make_shared<ListMap>()});
    return LISTS.get().map;
}

std::shared_ptr<ListState> list_state(ElementId list) {
    auto* slot = LISTS.try_get();
    if (!slot)
        return nullptr;
    auto found = slot->map->find(list);
    return found == slot->map->end() ? nullptr : found->second;
}

// Turns a scroll offset into positions [first, last). With row height 20, top inset 10, offset
// 105, viewport 100 and overscan 2, the visible rows are floor(95 / 20) = 4 up to ceil(195 / 20) =
// 10, so the range is [2, 12). No rows, or a height that is not positive, gives an empty range and
// avoids a division by zero.
RowRange visible_range(const VirtualListProps& p, std::size_t count, float offset, float viewport, float extra) {
    if (count == 0 || p.row_height <= 0)
        return {};
    const float content = p.insets.top + float(count) * p.row_height + p.insets.bottom + extra;
    // An offset beyond the content, as when the count has just fallen, is pulled back so that the
    // range matches the end of the list.
    offset = std::clamp(offset, 0.0f, std::max(0.0f, content - viewport));
    // Negative while the top inset is in view, hence double: offset 0 with an inset of 10 and
    // height 20 gives -1, which the max below brings to 0.
    const double first_visible = std::floor((offset - p.insets.top) / p.row_height);
    const double last_visible = std::ceil((offset + viewport - p.insets.top) / p.row_height);
    const double first = std::max(0.0, first_visible - double(p.overscan));
    const double last = std::min(double(count), std::max(0.0, last_visible) + double(p.overscan));
    // Happens when only an inset or the extra room is in view, for instance with `first` past the
    // count.
    if (last <= first)
        return {};
    return {std::size_t(first), std::size_t(last)};
}

// A position the keys do not cover is its own key, so without keys a row stays with its position.
std::uint64_t key_at(const std::vector<std::uint64_t>* keys, std::size_t position) {
    return keys && position < keys->size() ? (*keys)[position] : std::uint64_t(position);
}

// Builds one row under its own owner, a child of rows_owner, so it can be disposed alone and does
// not belong to the effect run that built it.
Row build_row(ListState& list, std::size_t position, std::uint64_t key) {
    Row row;
    row.key = key;
    row.at = position;
    row.owner = reactive::with_owner(list.rows_owner, [] { return reactive::create_child_owner(); });
    const float top = list.props.insets.top;
    const float height = list.props.row_height;
    reactive::with_owner(row.owner, [&] {
        row.position = reactive::create_signal(position);
        Element element = list.props.row(VirtualRow{row.position, key});
        const auto slot_position = row.position;
        // The top reads the signal, so a kept row moves without being rebuilt: position 3 with
        // inset 10 and height 20 lies at 70. Rows that are not built need no spacers, because no
        // row's place depends on another's.
        element.style(style()
                          .absolute()
                          .top([slot_position, top, height] { return top + float(slot_position.get()) * height; })
                          .left(list.props.insets.left)
                          .right(list.props.insets.right));
        // A screen reader hears which row of how many this is.
        element.accessible_position([slot_position] { return slot_position.get_untracked(); });
        row.element = element.id();
    });
    ++store().counters().keyed_row_builds;
    return row;
}

// Brings the rows to the range: rows whose key stays keep their element (only the position changes),
// rows that left are disposed, new positions get new rows. Equal keys pair up in position order.
void reconcile(ListState& list, RowRange range, const std::vector<std::uint64_t>* keys) {
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> pool;  // key -> indexes into list.rows
    for (std::size_t i = 0; i < list.rows.size(); ++i)
        pool[list.rows[i].key].push_back(i);
    // For a key held by old rows 0 and 3 the list becomes {3, 0}, and pop_back hands out 0 first.
    for (auto& [key, indexes] : pool)
        std::reverse(indexes.begin(), indexes.end());  // take from the back: lowest old position first

    std::vector<Row> next;
    next.reserve(range.last - range.first);
    std::vector<std::size_t> missing;
    std::vector<bool> kept(list.rows.size(), false);
    for (std::size_t p = range.first; p < range.last; ++p) {
        const std::uint64_t key = key_at(keys, p);
        auto found = pool.find(key);
        if (found != pool.end() && !found->second.empty()) {
            const std::size_t index = found->second.back();
            found->second.pop_back();
            kept[index] = true;
            Row row = list.rows[index];
            row.at = p;
            next.push_back(row);
        } else {
            // Only the slot is noted here; building waits until the rows that left are disposed
            // and the kept ones have moved.
            missing.push_back(next.size());
            next.push_back(Row{{}, {}, key, p, {}});
        }
    }
    for (std::size_t i = 0; i < list.rows.size(); ++i)
        if (!kept[i])
            list.rows[i].owner.dispose();
    // Kept rows take their new positions in one batch. Placeholders have no signal yet, so
    // is_alive passes them over.
    reactive::batch([&] {
        for (Row& row : next)
            if (row.position.is_alive())
                row.position.set(row.at);
    });
    // `next` no longer grows, so the noted slots still point at their placeholders, which carry
    // the position and key to build with.
    for (std::size_t slot : missing)
        next[slot] = build_row(list, next[slot].at, next[slot].key);
    list.rows = std::move(next);
    std::vector<ElementId> elements;
    elements.reserve(list.rows.size());
    for (const Row& row : list.rows)
        elements.push_back(row.element);
    store().set_part(list.content, list.part, elements);
}

}  // namespace

Element virtual_list(VirtualListProps props, const Style& caller) {
    Element view = vertical_scroll(style().flex(1, 1, 0).min_height(0).extend(caller));
    auto scroll = scroll_view_state(view.id());
    auto list = std::make_shared<ListState>();
    list->props = std::move(props);
    list->view = view.id();
    const ElementNode& view_node = store().node(view.id());
    const ElementId list_id = view.id();
    // Held weakly for the cleanup below, which then does nothing if the map is already gone.
    std::weak_ptr<ListMap> weak_map = lists();
    (*lists())[list_id] = list;

    reactive::with_owner(view_node.owner, [&] {
        const auto& p = list->props;
        auto count = reactive::create_memo([count = p.count] { return count ? count() : std::size_t(0); });
        auto keys = reactive::create_memo([keys = p.keys] { return keys ? keys() : std::vector<std::uint64_t>{}; });
        // Without a key function reconcile gets null and keys the rows by position.
        const bool has_keys = static_cast<bool>(p.keys);
        const float fixed_height = p.insets.top + p.insets.bottom;
        const float row_height = p.row_height;
        auto extra = reactive::create_memo([extra = p.extra_bottom] { return extra ? std::max(0.0f, extra()) : 0.0f; });
        // The height counts every row, built or not: 1000 rows of 20 with insets of 10 and 10 make
        // 20020. shrink(0) keeps the view from squeezing it, which would shorten the scroll range.
        Element content = box(style().shrink(0).height([count, fixed_height, row_height, extra] {
                              return fixed_height + float(count.get()) * row_height + extra.get();
                          })).class_name("virtual-list-content");
        view.child(content);
        view.accessible_set_size([count] { return count.get_untracked(); });
        list->content = content.id();
        list->part =
            reactive::with_owner(store().node(content.id()).owner, [&] { return store().add_part(content.id()); });
        // Made outside the effect, so rows last from one reconcile to the next and go with the
        // view's owner.
        list->rows_owner = reactive::create_child_owner();

        // Until the view has been laid out, the window's height stands in for its viewport.
        WindowInput* input = WindowInput::around_current_owner();
        WindowSurface* window = input ? &input->window() : nullptr;
        const reactive::Signal<float> offset = axis_offset(*scroll);
        const auto metrics = scroll->metrics;
        // Reads the metrics, count, offset and extra room as signals, so a change in one of them
        // works out the range anew.
        auto range = reactive::create_memo([=, props = p] {
            const ScrollMetrics m = metrics.get();
            const float viewport = m.is_known ? m.viewport : window ? window->viewport().height : 0.0f;
            return visible_range(props, count.get(), offset.get(), viewport, extra.get());
        });
        std::weak_ptr<ListState> weak = list;
        // Depends on both range and keys, since a reorder can change the keys while the range
        // stays the same. The reconcile itself is untracked, so signals a row builder reads do not
        // make the whole list reconcile again.
        reactive::create_effect([weak, range, keys, has_keys] {
            const RowRange now = range.get();
            keys.with([&](const std::vector<std::uint64_t>& all) {
                reactive::untrack([&] {
                    if (auto l = weak.lock())
                        reconcile(*l, now, has_keys ? &all : nullptr);
                });
            });
        });
        reactive::on_cleanup([weak_map, list_id] {
            if (auto map = weak_map.lock())
                map->erase(list_id);
        });
    });
    return view;
}

// Counts the rows that exist, overscan included, not the items of the list; an element that is no
// virtual list gives 0.
std::size_t virtual_list_row_count(const Element& list) {
    auto state = list_state(list.id());
    return state ? state->rows.size() : 0;
}

std::vector<std::size_t> virtual_list_positions(const Element& list) {
    std::vector<std::size_t> out;
    if (auto state = list_state(list.id()))
        for (const Row& row : state->rows)
            out.push_back(row.at);
    return out;
}

// Works from the row height alone, so the target row need not be built. For position 30 with inset
// 10, height 20, viewport 100 and offset 0, the row starts at 610: Start asks for 610, Center for
// 570, End and Nearest for 530.
void scroll_row_into_view(const Element& list, std::size_t position, ScrollAlign align, ScrollMotion motion) {
    auto state = list_state(list.id());
    auto scroll = scroll_view_state(list.id());
    if (!state || !scroll)
        return;
    const auto& p = state->props;
    const float start = p.insets.top + float(position) * p.row_height;
    const float viewport = scroll->metrics.get_untracked().viewport;
    const float current = axis_offset(*scroll).get_untracked();
    float wanted = current;
    switch (align) {
        case ScrollAlign::Start:
            wanted = start;
            break;
        case ScrollAlign::Center:
            wanted = start + p.row_height / 2 - viewport / 2;
            break;
        case ScrollAlign::End:
            wanted = start + p.row_height - viewport;
            break;
        case ScrollAlign::Nearest:
            // A row above the view goes to its top edge and one below to its bottom edge; a row
            // already wholly in view leaves the offset as it is.
            if (start < current)
                wanted = start;
            else if (start + p.row_height > current + viewport)
                wanted = start + p.row_height - viewport;
            break;
    }
    set_scroll_position(list, wanted, motion);
}

}  // namespace framework::ui
