#pragma once
// The texts and small decisions of a track row, as plain functions of its track, so that every row value
// is a memo over them: the duration, the second line, the row's accessible label, the source badge's
// text and colour token, which row counts as the current track, and which artwork address a row may
// load.
// Plain functions; engine thread where they translate or read the data folder (badge text, artwork).

#include "order/track_list_kind.h"
#include "persist/track.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvex::tracks {

// h:mm:ss from one hour on, else m:ss; the first field unpadded. None, or no duration, gives "".
// 59,999 ms -> "0:59"; 3,599,999 ms -> "59:59"; 3,600,000 ms -> "1:00:00".
[[nodiscard]] std::string duration_text(const std::optional<Track>& track);
[[nodiscard]] std::string format_duration_ms(std::uint64_t ms);

// The artist, or "—" when it is empty.
[[nodiscard]] std::string artist_or_dash(const Track& track);
// "Artist — Title", the title alone without an artist, "" without a track.
[[nodiscard]] std::string row_label_text(const std::optional<Track>& track);

// The theme colour token of the track's source: the plug-in's id, "local" without a plug-in or track.
[[nodiscard]] std::string source_token(const std::optional<Track>& track);
// "Local" (translated "local.short") for "local", the plug-in's display name for other known sources,
// "" for an unknown source or no track.
[[nodiscard]] std::string source_badge_text(const std::optional<Track>& track);

// Whether the row at `position` showing `row_track` is the current track: on the queue the current
// index decides (one track may be queued twice); on the history only the first row can be, by its id
// before the suffix; elsewhere the ids are compared whole.
[[nodiscard]] bool is_current_row_rule(order::TrackListKind::Tag kind, std::size_t position,
                                       const std::optional<Track>& row_track, const std::optional<Track>& current_track,
                                       std::optional<std::uint64_t> current_index);

// The artwork address any view of a track (a row, a card, the player bar) may load, or none. Addresses
// from the web sources must be http or https with a host; a local track's picture must be a file in the
// program's own "Covers" folder. Anything else (a path elsewhere on disk, another scheme) shows the
// placeholder, so no outside data picks which file or host the image loader reads.
[[nodiscard]] std::optional<std::string> artwork_address(const Track& track);
// The same for a track that may be absent (an empty row, nothing playing): none then.
[[nodiscard]] std::optional<std::string> artwork_address(const std::optional<Track>& track);

}  // namespace tolvex::tracks
