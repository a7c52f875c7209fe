#include "pages/tracks/track_list.h"

#include "framework/reactive/effect.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/lists/virtual_list.h"
#include "framework/ui/window/window_surface.h"
#include "order/reorder_rules.h"
#include "pages/tracks/row_cells.h"
#include "pages/tracks/selection_bar.h"
#include "pages/tracks/track_row.h"

#include <QPointF>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tolvex::tracks {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

namespace {

// The selection bar stands above the rows in the list's column, so its coming pushes every row down by
// its room. When a modifier press on a row brought it, the pointer rests on that row and a second press
// would land on another one: then the rows are scrolled by the bar's room as it comes (and back as it
// goes), in the same frame, so they stay under the pointer. A list too short to scroll that far gets
// `room` after its last row, enough for the shrunken view to scroll by the bar's room (the view is known
// from the last layout, before the bar takes its place). Entered from the select-mode button or the
// keyboard, the bar simply takes its place above the rows: nothing is under the pointer to keep.
void keep_rows_in_place_for_the_bar(const Element& rows, const TrackListSource& list, const SelectionState& selection,
                                    fw::reactive::Signal<float> room) {
    const fw::ui::ElementId rows_id = rows.id();
    const auto mode = selection.mode;
    const auto from_row = selection.entered_from_row;
    bool shown = mode.get_untracked();
    bool scrolled = false;
    (void)fw::reactive::create_effect([rows_id, list, mode, from_row, room, shown, scrolled]() mutable {
        const bool on = mode.get();
        if (on == shown)
            return;
        shown = on;
        fw::reactive::untrack([&] {
            const float offset = float(fw::ui::scroll_offset(rows_id).y());
            if (!on) {
                if (scrolled) {
                    room.set(0.0f);
                    fw::ui::set_scroll_offset(rows_id, QPointF(0, std::max(0.0f, offset - SELECTION_BAR_SPACE_PX)));
                }
                scrolled = false;
                return;
            }
            scrolled = from_row.get();
            from_row.set(false);
            if (!scrolled)
                return;
            // The last layout's height, read even while the press has marked the tree for a new one.
            fw::ui::ElementStore& store = fw::ui::ElementStore::current();
            const float viewport = store.layout().box(store.node(rows_id).layout_node).height;
            const float content = 2 * TRACK_LIST_INSET_PX + float(list.size()) * order::TRACK_ROW_HEIGHT_PX;
            room.set(std::max(0.0f, offset + viewport - content));
            fw::ui::set_scroll_offset(rows_id, QPointF(0, offset + SELECTION_BAR_SPACE_PX));
        });
    });
}

}  // namespace

bool only_narrows(const std::vector<std::uint64_t>& before, const std::vector<std::uint64_t>& now) {
    if (before.empty() || now.size() > before.size())
        return false;
    std::size_t at = 0;
    for (const std::uint64_t key : now) {
        while (at < before.size() && before[at] != key)
            ++at;
        if (at == before.size())
            return false;
        ++at;
    }
    return true;
}

std::uint64_t row_key(std::string_view id) {
    return track_id_key(id);
}

bool window_is_wide() {
    fw::ui::WindowInput* input = fw::ui::WindowInput::around_current_owner();
    if (!input)
        return false;
    return input->window().viewport().width > WIDE_WINDOW_PX;
}

Element build_virtual_list(TrackListSource list, TrackListKind kind, SelectionState selection,
                           std::function<bool()> wide, TrackListOptions options) {
    const auto duration_width = fw::reactive::create_memo([list] { return duration_column_width(list); });
    auto context = std::make_shared<TrackListContext>(
        TrackListContext{list, std::move(kind), selection, order::create_track_list_drag(), std::move(wide),
                         std::move(options), [duration_width] { return duration_width.get(); }});
    const SharedTrackListContext shared = context;

    const auto mode = selection.mode;
    const auto room = fw::reactive::create_signal(0.0f);
    // The keys are asked once per change of the rows, before the rows of the change are built.
    auto shown_keys = std::make_shared<std::vector<std::uint64_t>>();
    const std::shared_ptr<bool> narrowed = context->narrowed;
    Element rows = fw::ui::virtual_list(
        {.count = [list] { return list.size(); },
         .keys =
             [list, shown_keys, narrowed] {
                 std::vector<std::uint64_t> keys = list.row_keys();
                 *narrowed = only_narrows(*shown_keys, keys);
                 *shown_keys = keys;
                 return keys;
             },
         .row_height = order::TRACK_ROW_HEIGHT_PX,
         .insets = {TRACK_LIST_INSET_PX, TRACK_LIST_INSET_PX, TRACK_LIST_INSET_PX, TRACK_LIST_INSET_PX},
         .row = [shared](const fw::ui::VirtualRow& slot) { return track_row(shared, slot); },
         .extra_bottom = [room] { return room.get(); }});
    rows.test_id("track-list-rows").role(fw::ui::Role::List);
    keep_rows_in_place_for_the_bar(rows, list, selection, room);

    Element holder =
        fw::ui::box(style().flex(1, 1, 0).min_height(0))
            .test_id("track-list")
            .child(fw::ui::show_when([mode] { return mode.get(); }, [shared] { return selection_bar(shared); }));
    if (shared->options.above_rows)
        holder.child(shared->options.above_rows());
    return holder.child(rows);
}

Element show_track_list(TrackListSource list, TrackListKind kind, SelectionState selection, TrackListOptions options) {
    // One memo for all rows: a resize wakes the rows only when it crosses the threshold.
    const auto wide = fw::reactive::create_memo([] { return window_is_wide(); });
    return build_virtual_list(
        list, std::move(kind), selection, [wide] { return wide.get(); }, std::move(options));
}

}  // namespace tolvex::tracks
