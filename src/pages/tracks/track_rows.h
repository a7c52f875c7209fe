#pragma once
// TrackRows: a sequence of tracks that a track list shows without holding copies of them. A model
// answers the count, the track at a position and a walk over all of them, reading each track where it
// lives (a local search's matches read the library and the found files), so a list of 200,000 matches
// costs its positions, not 200,000 tracks. Copies share the model; two rows are equal when their models
// say they list the same tracks. A model's reads are tracked: a memo or effect that reads through it is
// woken by the lists the tracks live in.
// Engine thread only.

#include "persist/track.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tolvex::tracks {

class TrackRowsModel {
public:
    virtual ~TrackRowsModel() = default;
    virtual std::size_t size() const = 0;
    // A copy of the track at `position`; none at or past the end.
    virtual std::optional<Track> at(std::size_t position) const = 0;
    virtual void for_each(const std::function<void(const Track&)>& f) const = 0;
    // Lists the same tracks as `other`, position by position.
    virtual bool has_same_rows(const TrackRowsModel& other) const = 0;

    // What a model may keep at hand so that a list of many rows is not walked for it: the key of every
    // row (track_id_key of each id), and the longest duration among them. Nothing: walk the tracks.
    struct Longest {
        std::optional<std::uint64_t> duration_ms;
    };
    virtual std::optional<std::vector<std::uint64_t>> row_keys() const { return std::nullopt; }
    virtual std::optional<Longest> longest_duration() const { return std::nullopt; }
};

// Makes `longest` the longer of itself and the track's duration.
inline void keep_longest(std::optional<std::uint64_t>& longest, const Track& track) {
    if (track.duration_ms && (!longest || *track.duration_ms > *longest))
        longest = track.duration_ms;
}

class TrackRows {
public:
    TrackRows() = default;  // no tracks
    explicit TrackRows(std::shared_ptr<const TrackRowsModel> model) : m_model(std::move(model)) {}
    // Rows that own their tracks (a web source's answer).
    static TrackRows of(std::vector<Track> tracks);

    std::size_t size() const { return m_model ? m_model->size() : 0; }
    bool empty() const { return size() == 0; }
    std::optional<Track> at(std::size_t position) const;
    void for_each(const std::function<void(const Track&)>& f) const;
    // Copies of every track, in order.
    std::vector<Track> tracks() const;
    // The key of every row and the longest duration (from the model where it keeps them).
    std::vector<std::uint64_t> row_keys() const;
    std::optional<std::uint64_t> longest_duration_ms() const;

    bool operator==(const TrackRows& other) const;

private:
    std::shared_ptr<const TrackRowsModel> m_model;
};

}  // namespace tolvex::tracks
