#include "order/track_list_kind.h"

namespace tolvex::order {

std::string_view kind_name(TrackListKind::Tag tag) {
    switch (tag) {
    case TrackListKind::Tag::library:
        return "library";
    case TrackListKind::Tag::search:
        return "search";
    case TrackListKind::Tag::playlist:
        return "playlist";
    case TrackListKind::Tag::queue:
        return "queue";
    case TrackListKind::Tag::remote:
        return "remote";
    case TrackListKind::Tag::history:
        return "history";
    }
    return "library";
}

std::string_view without_row_suffix(std::string_view row_id) {
    const auto cut = row_id.find(ROW_ID_SEPARATOR);
    return cut == std::string_view::npos ? row_id : row_id.substr(0, cut);
}

}  // namespace tolvex::order
