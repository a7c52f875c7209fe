#pragma once
// The cells of a track row, left to right after the selection checkbox: the artwork tile with its play
// overlay (the playing bars while the row is the current track and plays), the title and artist, the
// album on wide windows, the play time on history rows, the source badge and the duration. Every cell
// follows the row's values (row_state.h) in place: a row never rebuilds its tree for another track.
// Also the theme colour of a source, which other views share.
// Engine thread only; the cells belong to the row's owner.

#include "framework/ui/element/element.h"
#include "framework/ui/style/colour_value.h"
#include "pages/tracks/row_state.h"

#include <string_view>
#include <vector>

namespace tolvex::tracks {

// The theme colour named `token`, or "primary" when the theme lacks it (read when styles resolve, so a
// theme change recolours at once).
[[nodiscard]] framework::ui::ColourValue theme_color_lookup(std::string_view token);

// The 38 px artwork tile and the play overlay over it; pressing the overlay plays the row.
[[nodiscard]] framework::ui::Element artwork_cell(const RowState& row);
// The title (primary while current) over the artist ("—" without one).
[[nodiscard]] framework::ui::Element text_column(const RowState& row);
// The album, 220 px; the row shows it while the list is wide.
[[nodiscard]] framework::ui::Element album_cell(const RowState& row);
// When the row's play happened, 116 px, right-aligned (history rows only).
[[nodiscard]] framework::ui::Element play_time_cell(const RowState& row);
// The source's name on a tinted pill in the source's colour.
[[nodiscard]] framework::ui::Element source_badge(const RowState& row);
// The duration, right-aligned in the list's duration column (48 px, or the widest duration's width).
[[nodiscard]] framework::ui::Element duration_cell(const RowState& row);
// The width of that column for these tracks: 48 px, or the width of the widest duration text.
[[nodiscard]] float duration_column_width(const TrackListSource& list);

// Three bars rising and falling at their own pace (resting at 0.4 under reduced motion).
[[nodiscard]] framework::ui::Element playing_bars();

}  // namespace tolvex::tracks
