#pragma once
// The row menu: the round "More" button at the end of every track row and the menu it opens. Every list
// gets the same head (play next, add to queue, a separator, add to a local playlist or to a playlist at
// the track's web source, a new playlist with the track, a separator), then the entries of its kind:
// remove from the library; save to the library; move up, move down and remove from a local playlist;
// remove from the queue; save, and remove from a web playlist that may be changed; save and remove from
// the history. No entry is ever disabled: each action copes with the cases it meets. Entries act on the
// row's track with its row suffix cut, except the queue's and the history's removals, which act on the
// row's own entry.
// Engine thread only; the menu belongs to the row and ends with it.

#include "framework/reactive/memo.h"
#include "framework/ui/element/element.h"
#include "pages/tracks/menu_parts.h"
#include "pages/tracks/track_list.h"

#include <optional>

namespace tolvex::tracks {

// The row's track with its id cut at the first U+0001, compared by value.
[[nodiscard]] framework::reactive::Memo<std::optional<Track>> menu_track_memo(
    framework::reactive::Memo<std::optional<Track>> row_track);

// The 30 px three-dot trigger, dim until the row is hovered.
[[nodiscard]] framework::ui::Element row_menu_trigger();

// What the menu shows for a row of this list.
[[nodiscard]] MenuContent row_menu_content(framework::reactive::Memo<std::optional<Track>> row_track,
                                           const SharedTrackListContext& context);

// The trigger with its menu, for the row.
[[nodiscard]] framework::ui::Element track_row_menu(framework::reactive::Memo<std::optional<Track>> row_track,
                                                    const SharedTrackListContext& context);

}  // namespace tolvex::tracks
