// Sorting the queue: by title and by artist (stable, full lower case), reversed and shuffled from a
// stubbed source; the current track stays current at the first position of its id, and playback goes on.

#include "player/store/queue_sort.h"

#include "player_fixture.h"

namespace tolvex::player {
namespace {

Track titled(std::string id, std::string title, std::string artist = {}) {
    Track t = testing::make_track(std::move(id));
    t.title = std::move(title);
    t.artist = std::move(artist);
    return t;
}

std::string sorted_ids(const std::vector<Track>& tracks) {
    std::string ids;
    for (const Track& t : tracks)
        ids += t.id;
    return ids;
}

RandomSource fixed_numbers(std::vector<std::uint32_t> numbers) {
    auto at = std::make_shared<std::size_t>(0);
    return [numbers, at] { return numbers[(*at)++ % numbers.size()]; };
}

TEST(QueueSortOrder, sorts_stably_by_lower_case_keys_reverses_and_shuffles) {
    // Beta, Alpha, alpha, Alphabet: Alpha and alpha share a key and keep their order.
    const std::vector<Track> titles{titled("b", "Beta"), titled("a", "Alpha"), titled("c", "alpha"),
                                    titled("d", "Alphabet")};
    EXPECT_EQ(sorted_ids(sorted_tracks(titles, SortMode::ByTitle, {})), "acdb");
    EXPECT_EQ(sorted_ids(sorted_tracks(titles, SortMode::Reverse, {})), "dcab");
    // An empty artist first, then artist, then title within one artist; Ä lower-cases beyond A to Z.
    const std::vector<Track> artists{titled("x", "Zed", "Bee"), titled("y", "Any", "bee"), titled("z", "Q", ""),
                                     titled("w", "B", "\u00c4l")};
    EXPECT_EQ(sorted_ids(sorted_tracks(artists, SortMode::ByArtist, {})), "zyxw");
    EXPECT_EQ(lower_case_key("\u00c4BC"), "\u00e4bc");
    // Two items swap exactly when the number is even; one item never moves.
    const std::vector<Track> two{titled("a", "A"), titled("b", "B")};
    EXPECT_EQ(sorted_ids(sorted_tracks(two, SortMode::Random, fixed_numbers({4}))), "ba");
    EXPECT_EQ(sorted_ids(sorted_tracks(two, SortMode::Random, fixed_numbers({7}))), "ab");
    EXPECT_EQ(sorted_ids(sorted_tracks({titled("a", "A")}, SortMode::Random, fixed_numbers({0}))), "a");
}

class QueueSort : public testing::PlayerTest {};

TEST_F(QueueSort, keeps_the_current_track_current_and_playback_going) {
    const struct {
        SortMode mode;
        std::string queue;
        std::optional<std::uint64_t> current;
        std::string after;
        std::optional<std::uint64_t> current_after;
    } cases[] = {
        {SortMode::Reverse, "abc", 1, "cba", 1},
        {SortMode::Reverse, "abc", 0, "cba", 2},
        // The second copy was current: the first copy of its id is current afterwards.
        {SortMode::Reverse, "aba", 2, "aba", 0},
        {SortMode::ByTitle, "cab", 0, "abc", 2},
        // A current index past the end means no current track.
        {SortMode::ByTitle, "ba", 7, "ab", std::nullopt},
        {SortMode::Random, "ab", 0, "ba", 1},
    };
    start_player();
    for (const auto& c : cases) {
        std::vector<Track> queue;
        for (char id : c.queue)
            queue.push_back(titled(std::string(1, id), std::string(1, id)));
        store().queue.set(queue);
        store().current.set(c.current);
        store().status.set(PlaybackStatus::Playing);
        sort_queue(c.mode, fixed_numbers({0}));
        EXPECT_EQ(sorted_ids(store().queue.get_untracked()), c.after) << c.queue;
        EXPECT_EQ(current(), c.current_after) << c.queue;
        EXPECT_EQ(status(), PlaybackStatus::Playing);
        EXPECT_EQ(generation(), 0u);
    }
}

}  // namespace
}  // namespace tolvex::player
