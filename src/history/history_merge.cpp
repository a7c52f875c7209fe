/*
 * Settles each reported item in turn by the first of three steps that fits: a play that already
 * has its service time, an in-app play to mark with that time, or a new play. `prev` carries the
 * start time of the last settled play to the next item, so the order of the items shapes the times
 * given to day-only plays. New plays wait in `added` until the loop ends, because the cached names
 * are found by index into `plays`.
 */
#include "history/history_merge.h"

#include "history/history_store.h"
#include "library/unicode_text.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace tolvex::history {

namespace {

std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
    // Comparing with max - b avoids the wrap: a wrapped sum would be small and would shut the time
    // windows below for very late times.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::uint64_t distance(std::uint64_t a, std::uint64_t b) {
    return a > b ? a - b : b - a;
}

// The lower-cased title and artist of the history's plays, made when a play is first compared: a
// report is compared with every stored play, and lower-casing is the costly part.
class LoweredNames {
public:
    explicit LoweredNames(std::size_t count) : m_names(count) {}

    // `index` must mean the same play for the whole merge, as a filled slot is never made again.
    const std::pair<std::string, std::string>& of(std::size_t index, const Play& play) {
        auto& slot = m_names[index];
        if (!slot)
            slot.emplace(library::lower_case(play.track.title), library::lower_case(play.track.artist));
        return *slot;
    }

private:
    std::vector<std::optional<std::pair<std::string, std::string>>> m_names;
};

struct ItemNames {
    std::string title;
    std::string artist;
};

bool same_track(std::string_view source, const HistoryItem& item, const ItemNames& item_names, const Play& play,
                const std::pair<std::string, std::string>* play_names) {
    if (play.track.source != source)
        return false;
    if (play.track.id == item.track.id)
        return true;
    // Names count only when the ids differ. Without the title test, two untitled tracks by one
    // artist would pass as the same.
    if (item.track.source != source || play.track.title.empty())
        return false;
    return play_names && play_names->first == item_names.title && play_names->second == item_names.artist;
}

// Step 3.2: the in-app play that this report stands for, if any (an index into `plays`).
std::optional<std::size_t> match_in_app(const std::vector<Play>& plays, std::string_view source,
                                        const HistoryItem& item, const ItemNames& names, LoweredNames& lowered) {
    const std::uint64_t t = item.played_ms;
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const Play& play = plays[i];
        // A play that already has a service time is passed over, so two reports of a track played
        // twice mark two plays.
        if (!play.in_app || play.source_ms || play.track.source != source)
            continue;
        if (!same_track(source, item, names, play, &lowered.of(i, play)))
            continue;
        if (item.day_only) {
            if (play.at_ms < t || play.at_ms >= add_saturating(t, DAY_MS))
                continue;
            // The latest play of that day wins; among equal times, the one later in the list.
            if (!best || play.at_ms >= plays[*best].at_ms)
                best = i;
        } else {
            // A 200,000 ms track started at p matches reports up to and including p + 1,100,000;
            // with no known length the limit is p + 1,500,000.
            const std::uint64_t length = play.track.duration_ms
                                             ? add_saturating(*play.track.duration_ms, MATCH_AFTER_END_MS)
                                             : MATCH_UNKNOWN_LENGTH_MS;
            if (play.at_ms > add_saturating(t, MATCH_BEFORE_MS) || t > add_saturating(play.at_ms, length))
                continue;
            // The nearest play wins; among equal distances, the one earlier in the list.
            if (!best || distance(play.at_ms, t) < distance(plays[*best].at_ms, t))
                best = i;
        }
    }
    return best;
}

}  // namespace

bool same_source_track(std::string_view source, const HistoryItem& item, const Play& play) {
    const ItemNames names{library::lower_case(item.track.title), library::lower_case(item.track.artist)};
    const std::pair<std::string, std::string> play_names{library::lower_case(play.track.title),
                                                         library::lower_case(play.track.artist)};
    return same_track(source, item, names, play, &play_names);
}

MergeResult merge_reported_plays(std::vector<Play> plays, std::string_view source,
                                 const std::vector<HistoryItem>& items, std::uint64_t now,
                                 const std::function<std::string()>& make_key) {
    LoweredNames lowered(plays.size());
    std::vector<Play> added;
    std::uint64_t prev = now;
    for (const auto& item : items) {
        const std::uint64_t t = item.played_ms;
        const ItemNames names{library::lower_case(item.track.title), library::lower_case(item.track.artist)};
        // 3.1: a play already carrying this service time for this track.
        std::optional<std::uint64_t> known;
        for (std::size_t i = 0; i < plays.size() && !known; ++i) {
            if (plays[i].source_ms == t && same_track(source, item, names, plays[i], &lowered.of(i, plays[i])))
                known = plays[i].at_ms;
        }
        // An item repeated within this report is found here, since its first copy is not in
        // `plays` yet.
        for (const auto& play : added) {
            if (known)
                break;
            const std::pair<std::string, std::string> play_names{library::lower_case(play.track.title),
                                                                 library::lower_case(play.track.artist)};
            if (play.source_ms == t && same_track(source, item, names, play, &play_names))
                known = play.at_ms;
        }
        if (known) {
            prev = *known;
            continue;
        }
        // 3.2: an in-app play of this track around that time gets the service's time.
        if (auto matched = match_in_app(plays, source, item, names, lowered)) {
            // Only the service time is written: the play keeps its key and start time, and a later
            // merge of the same item finds it by step 3.1.
            plays[*matched].source_ms = t;
            prev = plays[*matched].at_ms;
            continue;
        }
        // 3.3: a play that only the service reported.
        Play play;
        play.key = make_key();
        play.track = item.track;
        play.track.entry.reset();
        if (item.day_only) {
            // With now at t + 36,000,000, a first item gets t + 35,940,000 and a second t +
            // 35,880,000. For a day already over, the first gets that day's last millisecond.
            // Times that would fall before the day stop at t, so several items can share it. The
            // test keeps the subtraction from wrapping below zero.
            const std::uint64_t back = prev > MATCH_BEFORE_MS ? prev - MATCH_BEFORE_MS : 0;
            play.at_ms = std::max(t, std::min({back, add_saturating(t, DAY_MS - 1), now}));
        } else {
            play.at_ms = t;
        }
        play.day_only = item.day_only;
        play.in_app = false;
        play.source_ms = t;
        prev = play.at_ms;
        added.push_back(std::move(play));
    }
    MergeResult result;
    result.new_plays = added.size();
    // Marking changes no start time, so sorting is needed only after additions. The sort is
    // stable, so at equal times the plays already held stay ahead of new ones, and the cut drops
    // the oldest.
    if (!added.empty()) {
        plays.insert(plays.end(), std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
        std::stable_sort(plays.begin(), plays.end(), [](const Play& a, const Play& b) { return a.at_ms > b.at_ms; });
        if (plays.size() > MAX_PLAYS)
            plays.resize(MAX_PLAYS);
    }
    result.plays = std::move(plays);
    return result;
}

}  // namespace tolvex::history
