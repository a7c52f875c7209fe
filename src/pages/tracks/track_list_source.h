#pragma once
// TrackListSource: the handle of the reactive sequence of tracks that a track list shows, in display
// order: a page's signal or memo, taken as it is (the list never copies it for keeping). Rows read one
// position through it without copying the whole list, which matters for a list of ten thousand tracks.
// Reads named untracked subscribe nothing; the others subscribe the running memo or effect.
// Engine thread only; the handle is a small value, the sequence belongs to the page's owner.

#include "framework/reactive/memo.h"
#include "framework/reactive/signal.h"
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

    // Calls f with the sequence by const reference.
    template <class F>
    decltype(auto) with(F&& f) const {
        return std::visit([&](const auto& handle) -> decltype(auto) { return handle.with(std::forward<F>(f)); },
                          m_handle);
    }
    template <class F>
    decltype(auto) with_untracked(F&& f) const {
        return std::visit(
            [&](const auto& handle) -> decltype(auto) { return handle.with_untracked(std::forward<F>(f)); }, m_handle);
    }

    std::size_t size() const;
    // A copy of the track at `position`; none at or past the end.
    std::optional<Track> at(std::size_t position) const;
    Tracks get() const;
    Tracks get_untracked() const;

    bool is_alive() const;

private:
    std::variant<framework::reactive::Signal<Tracks>, framework::reactive::Memo<Tracks>> m_handle;
};

// The ids of the tracks in display order (a track listed twice gives its id twice); untracked.
[[nodiscard]] std::vector<std::string> list_ids_in_order(const TrackListSource& list);

// The track with its id made a row id of its own: id, U+0001, suffix (the history list's play key), so
// two rows of one track differ. Actions that hand the track to a store cut the suffix again.
[[nodiscard]] Track with_row_suffix(Track track, std::string_view suffix);

// The set of the ids of all tracks (byte order, duplicates dropped).
[[nodiscard]] std::set<std::string> list_track_ids(const std::vector<Track>& tracks);

}  // namespace tolvex::tracks
