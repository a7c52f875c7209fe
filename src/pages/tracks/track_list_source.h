#pragma once
// TrackListSource: the handle of the reactive sequence of tracks that a track list shows, in display
// order: a page's signal or memo of tracks, or a memo of TrackRows (tracks read where they live), taken as
// it is (the list never copies it for keeping). Rows read one position through it without copying the
// whole list, which matters for a list of ten thousand tracks, and a walk visits each track in place.
// Reads named untracked subscribe nothing; the others subscribe the running memo or effect.
// Engine thread only; the handle is a small value, the sequence belongs to the page's owner.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
#include "pages/tracks/track_rows.h"
#include "persist/track.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tolvex::tracks {

class TrackListSource {
public:
    using Tracks = std::vector<Track>;

    TrackListSource() = default;
    TrackListSource(framework::reactive::Signal<Tracks> signal) : m_handle(signal) {}  // NOLINT: a page hands its own
    TrackListSource(framework::reactive::Memo<Tracks> memo) : m_handle(memo) {}        // NOLINT
    TrackListSource(framework::reactive::Memo<TrackRows> rows) : m_handle(rows) {}     // NOLINT

    // Calls f with each track in order, by const reference.
    void for_each(const std::function<void(const Track&)>& f) const;
    void for_each_untracked(const std::function<void(const Track&)>& f) const;

    std::size_t size() const;
    // The key of every row (track_id_key of each id) and the longest duration among the tracks, from the
    // rows where they keep them at hand, else by a walk.
    std::vector<std::uint64_t> row_keys() const;
    std::optional<std::uint64_t> longest_duration_ms() const;
    // A copy of the track at `position`; none at or past the end.
    std::optional<Track> at(std::size_t position) const;
    Tracks get() const;
    Tracks get_untracked() const;

    bool is_alive() const;

private:
    std::variant<framework::reactive::Signal<Tracks>, framework::reactive::Memo<Tracks>,
                 framework::reactive::Memo<TrackRows>>
        m_handle;
};

// The ids of the tracks in display order (a track listed twice gives its id twice); untracked.
[[nodiscard]] std::vector<std::string> list_ids_in_order(const TrackListSource& list);

// The track with its id made a row id of its own: id, U+0001, suffix (the history list's play key), so
// two rows of one track differ. Actions that hand the track to a store cut the suffix again.
[[nodiscard]] Track with_row_suffix(Track track, std::string_view suffix);

// The set of the ids of all tracks (byte order, duplicates dropped); untracked.
[[nodiscard]] std::set<std::string> list_track_ids(const TrackListSource& list);

}  // namespace tolvex::tracks
