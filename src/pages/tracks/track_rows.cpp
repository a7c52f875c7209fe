/*
 * Answers reads of a track sequence by passing them to a shared model, with a missing model
 * standing for an empty list. Keys and longest duration are asked of the model first and worked
 * out by a walk when it keeps none. OwnedRows is the model for tracks that have no other home: it
 * holds the vector itself.
 */
#include "pages/tracks/track_rows.h"

namespace tolvex::tracks {

namespace {

// Keeps the base class's answers for row_keys and longest_duration, so both are found by walking
// its tracks on each request.
class OwnedRows final : public TrackRowsModel {
public:
    explicit OwnedRows(std::vector<Track> tracks) : m_tracks(std::move(tracks)) {}
    std::size_t size() const override { return m_tracks.size(); }
    std::optional<Track> at(std::size_t position) const override {
        if (position >= m_tracks.size())
            return std::nullopt;
        return m_tracks[position];
    }
    void for_each(const std::function<void(const Track&)>& f) const override {
        for (const Track& track : m_tracks)
            f(track);
    }
    // A model of another type is unequal even if it lists the same tracks; two of this type
    // compare whole tracks, not just ids.
    bool has_same_rows(const TrackRowsModel& other) const override {
        const auto* owned = dynamic_cast<const OwnedRows*>(&other);
        return owned != nullptr && owned->m_tracks == m_tracks;
    }

private:
    std::vector<Track> m_tracks;
};

}  // namespace

TrackRows TrackRows::of(std::vector<Track> tracks) {
    return TrackRows(std::make_shared<const OwnedRows>(std::move(tracks)));
}

std::optional<Track> TrackRows::at(std::size_t position) const {
    return m_model ? m_model->at(position) : std::nullopt;
}

void TrackRows::for_each(const std::function<void(const Track&)>& f) const {
    if (m_model)
        m_model->for_each(f);
}

std::vector<Track> TrackRows::tracks() const {
    std::vector<Track> out;
    out.reserve(size());
    for_each([&out](const Track& track) { out.push_back(track); });
    return out;
}

std::vector<std::uint64_t> TrackRows::row_keys() const {
    if (m_model) {
        if (auto kept = m_model->row_keys())
            return std::move(*kept);
    }
    std::vector<std::uint64_t> keys;
    keys.reserve(size());
    for_each([&keys](const Track& track) { keys.push_back(track_id_key(track.id)); });
    return keys;
}

// Two kinds of nothing meet here. No Longest from the model means it keeps no answer, so the
// tracks are walked; a Longest with an empty duration_ms is an answer, returned without a walk.
std::optional<std::uint64_t> TrackRows::longest_duration_ms() const {
    if (m_model) {
        if (auto kept = m_model->longest_duration())
            return kept->duration_ms;
    }
    std::optional<std::uint64_t> longest;
    for_each([&longest](const Track& track) { keep_longest(longest, track); });
    return longest;
}

// Copies share a model, so the pointer test settles them without comparing tracks. With one model
// missing, the two are equal only if the other lists nothing.
bool TrackRows::operator==(const TrackRows& other) const {
    if (m_model == other.m_model)
        return true;
    if (!m_model || !other.m_model)
        return empty() && other.empty();
    return m_model->has_same_rows(*other.m_model);
}

}  // namespace tolvex::tracks
