/*
 * Lets the track lists read a local search's matches through the `TrackRowsModel` interface. The
 * model owns the matches object and answers each call from it, looking a track up only when asked,
 * and it is shared as a const object.
 */
#include "pages/search/local_match_rows.h"

namespace tolvex::pages {

namespace {

class LocalMatchRows final : public tracks::TrackRowsModel {
public:
    explicit LocalMatchRows(library::LocalMatches matches) : m_matches(std::move(matches)) {}

    std::size_t size() const override { return m_matches.size(); }
    std::optional<Track> at(std::size_t position) const override {
        return library::local_match_track(m_matches, position);
    }
    void for_each(const std::function<void(const Track&)>& f) const override {
        library::for_each_local_match(m_matches, f);
    }
    // Rows of a different model type count as different even if they list the same tracks, since
    // the cast then gives null. Two models of this type are compared by their matches.
    bool has_same_rows(const tracks::TrackRowsModel& other) const override {
        const auto* local = dynamic_cast<const LocalMatchRows*>(&other);
        return local != nullptr && local->m_matches == m_matches;
    }
    std::optional<std::vector<std::uint64_t>> row_keys() const override { return m_matches.row_keys(); }
    std::optional<Longest> longest_duration() const override { return Longest{m_matches.longest_duration_ms()}; }

private:
    library::LocalMatches m_matches;
};

}  // namespace

tracks::TrackRows local_match_rows(library::LocalMatches matches) {
    return tracks::TrackRows(std::make_shared<const LocalMatchRows>(std::move(matches)));
}

}  // namespace tolvex::pages
