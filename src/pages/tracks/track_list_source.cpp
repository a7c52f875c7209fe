/*
 * Gives a list's readers one set of reads over three kinds of handle: a signal of tracks, a memo
 * of tracks or a memo of TrackRows. Each read visits the variant and runs inside the handle's
 * with, so the sequence is used in place and only what a read returns is copied. The whole-list
 * reads rest on for_each, except that keys and longest duration are first asked of TrackRows when
 * the handle holds them. The untracked forms run the same walk inside untrack.
 */
#include "pages/tracks/track_list_source.h"

#include "framework/reactive/batch.h"
#include "order/track_list_kind.h"

namespace tolvex::tracks {

namespace {

// The handle's type picks the branch at compile time, since TrackRows offers a for_each of its own
// and no range to loop over. The signal and the memo of a plain vector share the other branch. f
// runs inside with, so a caller that needs a track after the walk must copy it.
template <class Handle>
void visit_tracks(const Handle& handle, const std::function<void(const Track&)>& f) {
    if constexpr (std::is_same_v<Handle, framework::reactive::Memo<TrackRows>>) {
        handle.with([&f](const TrackRows& rows) { rows.for_each(f); });
    } else {
        handle.with([&f](const TrackListSource::Tracks& tracks) {
            for (const Track& track : tracks)
                f(track);
        });
    }
}

}  // namespace

void TrackListSource::for_each(const std::function<void(const Track&)>& f) const {
    std::visit([&f](const auto& handle) { visit_tracks(handle, f); }, m_handle);
}

// f runs inside untrack too, so signals that f itself reads subscribe nothing either.
void TrackListSource::for_each_untracked(const std::function<void(const Track&)>& f) const {
    framework::reactive::untrack([&] { for_each(f); });
}

std::size_t TrackListSource::size() const {
    return std::visit([](const auto& handle) { return handle.with([](const auto& tracks) { return tracks.size(); }); },
                      m_handle);
}

std::optional<Track> TrackListSource::at(std::size_t position) const {
    return std::visit(
        [position](const auto& handle) {
            // The return type is spelled out because the branches return different things: an
            // optional from TrackRows, a track or nullopt from the vector. With three tracks,
            // position 2 gives a copy of the last and position 3 gives nullopt.
            return handle.with([position](const auto& tracks) -> std::optional<Track> {
                if constexpr (std::is_same_v<std::decay_t<decltype(tracks)>, TrackRows>) {
                    return tracks.at(position);
                } else {
                    if (position >= tracks.size())
                        return std::nullopt;
                    return tracks[position];
                }
            });
        },
        m_handle);
}

std::vector<std::uint64_t> TrackListSource::row_keys() const {
    if (const auto* rows = std::get_if<framework::reactive::Memo<TrackRows>>(&m_handle))
        return rows->with([](const TrackRows& r) { return r.row_keys(); });
    std::vector<std::uint64_t> keys;
    for_each([&keys](const Track& track) { keys.push_back(track_id_key(track.id)); });
    return keys;
}

// Tracks without a duration are passed over: none, 221000, 180000 gives 221000. An empty list, or
// one where no track has a duration, gives nullopt rather than 0.
std::optional<std::uint64_t> TrackListSource::longest_duration_ms() const {
    if (const auto* rows = std::get_if<framework::reactive::Memo<TrackRows>>(&m_handle))
        return rows->with([](const TrackRows& r) { return r.longest_duration_ms(); });
    std::optional<std::uint64_t> longest;
    for_each([&longest](const Track& track) { keep_longest(longest, track); });
    return longest;
}

TrackListSource::Tracks TrackListSource::get() const {
    Tracks out;
    for_each([&out](const Track& track) { out.push_back(track); });
    return out;
}

TrackListSource::Tracks TrackListSource::get_untracked() const {
    return framework::reactive::untrack([this] { return get(); });
}

bool TrackListSource::is_alive() const {
    return std::visit([](const auto& handle) { return handle.is_alive(); }, m_handle);
}

std::vector<std::string> list_ids_in_order(const TrackListSource& list) {
    std::vector<std::string> ids;
    list.for_each_untracked([&ids](const Track& track) { ids.push_back(track.id); });
    return ids;
}

// The track is taken by value, so the caller's own keeps its id. A second call on the result
// appends another separator and suffix.
Track with_row_suffix(Track track, std::string_view suffix) {
    track.id += order::ROW_ID_SEPARATOR;
    track.id += suffix;
    return track;
}

// Ids go in as the rows carry them, suffix included, so two history rows of one track with
// different suffixes count as two ids.
std::set<std::string> list_track_ids(const TrackListSource& list) {
    std::set<std::string> ids;
    list.for_each_untracked([&ids](const Track& track) { ids.insert(track.id); });
    return ids;
}

}  // namespace tolvex::tracks
