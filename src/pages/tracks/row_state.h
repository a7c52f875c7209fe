#pragma once
// RowState: the reactive values one track row is built from, made once per row element. Rows are reused
// for other positions as the list scrolls and reorders, so every value derives from the row's current
// position: the track there (compared by value, so unrelated list changes leave the row's texts alone),
// whether it is the current track, whether it is selected, whether it is being dragged, and the row's
// vertical offset while another row is dragged.
// Engine thread only; the values belong to the row's owner and end with the row.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "framework/ui/animation/animated_value.h"
#include "framework/ui/lists/virtual_list.h"
#include "pages/tracks/track_list.h"

#include <cstddef>
#include <optional>
#include <string>

namespace tolvex::tracks {

struct RowState {
    SharedTrackListContext context;
    framework::reactive::Signal<std::size_t> position;
    framework::reactive::Memo<std::optional<Track>> track;          // row_track_memo
    framework::reactive::Memo<std::optional<std::string>> artwork;  // artwork_address (a loadable address)
    framework::reactive::Memo<bool> is_current;                     // is_current_row
    framework::reactive::Memo<bool> is_selected;                    // row_is_selected
    framework::reactive::Memo<bool> is_moving;                      // row_is_moving
    framework::ui::animation::AnimatedValue offset;                 // vertical offset, px
};

// Makes the values under the current owner (the row's).
[[nodiscard]] RowState make_row_state(const SharedTrackListContext& context, const framework::ui::VirtualRow& slot);

// The row's id (its track's id as the list carries it, "" without a track), read without subscribing.
[[nodiscard]] std::string read_row_track_id(const RowState& row);
// The row's position, read without subscribing.
[[nodiscard]] std::size_t read_row_position(const RowState& row);

}  // namespace tolvex::tracks
