/*
 * Wires the values of one row into a chain: the slot's position gives the track, and the track
 * gives the artwork and the flags. When the slot is reused only the position has to change, and
 * the rest follows. The memos capture copies of the handles they read, not the RowState being
 * filled, which is returned by value.
 */
#include "pages/tracks/row_state.h"

#include "framework/reactive/batch.h"
#include "pages/tracks/row_values.h"
#include "player/store/player_readers.h"

namespace tolvex::tracks {

namespace reactive = framework::reactive;

RowState make_row_state(const SharedTrackListContext& context, const framework::ui::VirtualRow& slot) {
    RowState row;
    row.context = context;
    row.position = slot.position;
    const TrackListSource list = context->list;
    const auto position = slot.position;
    row.track = reactive::create_memo([list, position] { return list.at(position.get()); });
    const auto track = row.track;
    row.artwork = reactive::create_memo([track] { return artwork_address(track.get()); });

    const auto tag = context->kind.tag;
    row.is_current = reactive::create_memo([tag, track, position] {
        // Answers without reading the track, so a queue row depends only on its position and the
        // current index.
        if (tag == TrackListKind::Tag::Queue)
            return is_current_row_rule(tag, position.get(), std::nullopt, std::nullopt,
                                       player::read_current_queue_index());
        // The history compares its first row only: a long history does not compare every row.
        if (tag == TrackListKind::Tag::History && position.get() != 0)
            return false;
        return is_current_row_rule(tag, position.get(), track.get(), player::current_track(), std::nullopt);
    });

    const SelectionState selection = context->selection;
    row.is_selected = reactive::create_memo([selection, track] {
        const auto t = track.get();
        return row_is_selected(selection, t ? t->id : std::string());
    });

    const TrackListDrag drag = context->drag;
    row.is_moving = reactive::create_memo([drag, track] {
        // While nothing is dragged the memo stops here and subscribes to neither the dragged ids
        // nor the track.
        if (!drag.dragging.get())
            return false;
        const auto t = track.get();
        const std::string id = t ? t->id : std::string();
        // Looks the id up in place, without copying the set for the row.
        return drag.dragged.with([&id](const RowIdSet& ids) { return ids.contains(id); });
    });

    row.offset = framework::ui::animation::create_animated_value(0.0f);
    return row;
}

std::string read_row_track_id(const RowState& row) {
    const auto track = row.track.get_untracked();
    return track ? track->id : std::string();
}

std::size_t read_row_position(const RowState& row) {
    return row.position.get_untracked();
}

}  // namespace tolvex::tracks
