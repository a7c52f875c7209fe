#include "pages/tracks/track_list.h"

#include "framework/reactive/memo.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/lists/virtual_list.h"
#include "framework/ui/window/window_surface.h"
#include "order/reorder_rules.h"
#include "pages/tracks/row_cells.h"
#include "pages/tracks/selection_bar.h"
#include "pages/tracks/track_row.h"

#include <utility>
#include <vector>

namespace tolvex::tracks {

namespace fw = framework;
using fw::ui::Element;
using fw::ui::style;

namespace {

constexpr std::uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr std::uint64_t FNV_PRIME = 1099511628211ull;

std::vector<std::uint64_t> keys_of(const std::vector<Track>& tracks) {
    std::vector<std::uint64_t> keys;
    keys.reserve(tracks.size());
    for (const Track& track : tracks)
        keys.push_back(row_key(track.id));
    return keys;
}

}  // namespace

std::uint64_t row_key(std::string_view id) {
    std::uint64_t hash = FNV_OFFSET;
    for (const char c : id) {
        hash ^= static_cast<unsigned char>(c);
        hash *= FNV_PRIME;
    }
    return hash;
}

bool window_is_wide() {
    fw::ui::WindowInput* input = fw::ui::WindowInput::around_current_owner();
    if (!input)
        return false;
    return input->window().viewport().width > WIDE_WINDOW_PX;
}

Element build_virtual_list(TrackListSource list, TrackListKind kind, SelectionState selection,
                           std::function<bool()> wide, TrackListOptions options) {
    const auto duration_width = fw::reactive::create_memo(
        [list] { return list.with([](const auto& tracks) { return duration_column_width(tracks); }); });
    auto context = std::make_shared<TrackListContext>(
        TrackListContext{list, std::move(kind), selection, order::create_track_list_drag(), std::move(wide),
                         std::move(options), [duration_width] { return duration_width.get(); }});
    const SharedTrackListContext shared = context;

    Element rows = fw::ui::virtual_list(
        {.count = [list] { return list.size(); },
         .keys = [list] { return list.with(keys_of); },
         .row_height = order::TRACK_ROW_HEIGHT_PX,
         .insets = {TRACK_LIST_INSET_PX, TRACK_LIST_INSET_PX, TRACK_LIST_INSET_PX, TRACK_LIST_INSET_PX},
         .row = [shared](const fw::ui::VirtualRow& slot) { return track_row(shared, slot); }});
    rows.test_id("track-list-rows").role(fw::ui::Role::List);

    const auto mode = selection.mode;
    return fw::ui::box(style().flex(1, 1, 0).min_height(0))
        .test_id("track-list")
        .child(fw::ui::show_when([mode] { return mode.get(); }, [shared] { return selection_bar(shared); }))
        .child(rows);
}

Element show_track_list(TrackListSource list, TrackListKind kind, SelectionState selection, TrackListOptions options) {
    // One memo for all rows: a resize wakes the rows only when it crosses the threshold.
    const auto wide = fw::reactive::create_memo([] { return window_is_wide(); });
    return build_virtual_list(
        list, std::move(kind), selection, [wide] { return wide.get(); }, std::move(options));
}

}  // namespace tolvex::tracks
