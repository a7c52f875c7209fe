#include "pages/tracks/track_list_source.h"

#include "order/track_list_kind.h"

namespace tolvex::tracks {

std::size_t TrackListSource::size() const {
    return with([](const Tracks& tracks) { return tracks.size(); });
}

std::optional<Track> TrackListSource::at(std::size_t position) const {
    return with([position](const Tracks& tracks) -> std::optional<Track> {
        if (position >= tracks.size())
            return std::nullopt;
        return tracks[position];
    });
}

TrackListSource::Tracks TrackListSource::get() const {
    return with([](const Tracks& tracks) { return tracks; });
}

TrackListSource::Tracks TrackListSource::get_untracked() const {
    return with_untracked([](const Tracks& tracks) { return tracks; });
}

bool TrackListSource::is_alive() const {
    return std::visit([](const auto& handle) { return handle.is_alive(); }, m_handle);
}

std::vector<std::string> list_ids_in_order(const TrackListSource& list) {
    return list.with_untracked([](const TrackListSource::Tracks& tracks) {
        std::vector<std::string> ids;
        ids.reserve(tracks.size());
        for (const Track& track : tracks)
            ids.push_back(track.id);
        return ids;
    });
}

Track with_row_suffix(Track track, std::string_view suffix) {
    track.id += order::ROW_ID_SEPARATOR;
    track.id += suffix;
    return track;
}

std::set<std::string> list_track_ids(const std::vector<Track>& tracks) {
    std::set<std::string> ids;
    for (const Track& track : tracks)
        ids.insert(track.id);
    return ids;
}

}  // namespace tolvex::tracks
