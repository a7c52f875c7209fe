/*
 * Gives a list kind its fixed name and strips the suffix from a row id.
 */
#include "order/track_list_kind.h"

namespace tolvex::order {

std::string_view kind_name(TrackListKind::Tag tag) {
    switch (tag) {
        case TrackListKind::Tag::Library:
            return "library";
        case TrackListKind::Tag::Search:
            return "search";
        case TrackListKind::Tag::Playlist:
            return "playlist";
        case TrackListKind::Tag::Queue:
            return "queue";
        case TrackListKind::Tag::Remote:
            return "remote";
        case TrackListKind::Tag::History:
            return "history";
    }
    // Reached only by a tag outside the enumerators, since each of them returns above.
    return "library";
}

// The result is a view into the caller's text and must not outlive it; an id without a separator
// comes back whole.
std::string_view without_row_suffix(std::string_view row_id) {
    const auto cut = row_id.find(ROW_ID_SEPARATOR);
    return cut == std::string_view::npos ? row_id : row_id.substr(0, cut);
}

}  // namespace tolvex::order
