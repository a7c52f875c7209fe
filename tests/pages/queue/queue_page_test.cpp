// The queue page counts and times the queue, shuffles it keeping the current track current, and clears
// it at once; with an empty queue both buttons are disabled and the empty state shows.

#include "pages/queue/queue_page.h"

#include "pages/frame/page_fixture.h"
#include "pages/queue/queue_subtitle.h"
#include "player/store/queue_sort.h"

namespace tolvex::pages::testing {
namespace {

class QueuePage : public PageTest {
protected:
    void show() { mount_page(queue_page); }
};

Track timed(std::string id, std::optional<std::uint64_t> ms) {
    Track t = song(std::move(id));
    t.duration_ms = ms;
    return t;
}

// A fixed sequence of "random" numbers, repeated.
player::RandomSource sequence(std::vector<std::uint32_t> numbers) {
    auto at = std::make_shared<std::size_t>(0);
    return [numbers, at] { return numbers[(*at)++ % numbers.size()]; };
}

TEST(QueueSubtitle, adds_the_total_time_and_a_plus_when_some_duration_is_unknown) {
    const struct {
        std::uint64_t total;
        bool all_known;
        const char* expected;
    } cases[] = {
        {0, true, "3 tracks"},
        {0, false, "3 tracks"},  // no known duration at all: the count alone
        {65'000, true, "3 tracks \u00b7 1:05"},
        {185'000, true, "3 tracks \u00b7 3:05"},
        {2'527'000, true, "3 tracks \u00b7 42:07"},
        {3'599'999, true, "3 tracks \u00b7 59:59"},
        {3'600'000, true, "3 tracks \u00b7 1:00:00"},
        {3'725'000, false, "3 tracks \u00b7 1:02:05+"},
        {245'000, false, "3 tracks \u00b7 4:05+"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(queue_subtitle("3 tracks", c.total, c.all_known), c.expected) << c.total;
}

TEST(QueueShuffle, draws_each_swap_from_the_source_last_position_first) {
    // i = 3: r = 5 % 3 = 2 (no move); i = 2: r = 1 % 2 = 1 (no move) -> unchanged.
    EXPECT_EQ(tracks::testing::ids_of(player::sorted_tracks(songs(3), player::SortMode::Random, sequence({5, 1}))),
              (std::vector<std::string>{"t0", "t1", "t2"}));
    // i = 3: r = 0 -> swap 2 and 0: t2 t1 t0; i = 2: r = 0 -> swap 1 and 0: t1 t2 t0.
    EXPECT_EQ(tracks::testing::ids_of(player::sorted_tracks(songs(3), player::SortMode::Random, sequence({0}))),
              (std::vector<std::string>{"t1", "t2", "t0"}));
    EXPECT_EQ(player::sorted_tracks({}, player::SortMode::Random, sequence({0})).size(), 0u);
}

TEST_F(QueuePage, shuffle_keeps_the_current_track_current_at_its_first_new_position) {
    std::vector<Track> queue = songs(5);
    init_stores({}, {}, {}, queue, 1);
    player::sort_queue(player::SortMode::Random, sequence({0}));
    const auto after = this->queue();
    ASSERT_EQ(after.size(), 5u);
    ASSERT_TRUE(current());
    EXPECT_EQ(after[*current()].id, "t1");
    EXPECT_NE(tracks::testing::ids_of(after), tracks::testing::ids_of(queue));
}

TEST_F(QueuePage, shuffle_with_the_current_id_queued_twice_makes_its_first_position_current) {
    init_stores({}, {}, {}, {song("a"), song("b"), song("a")}, 2);
    player::sort_queue(player::SortMode::Random, sequence({1, 0}));  // i = 3: r = 1 -> a a b; i = 2: r = 0 -> a a b
    EXPECT_EQ(current(), std::optional<std::uint64_t>(0));
}

TEST_F(QueuePage, an_empty_queue_disables_both_buttons_and_shows_the_empty_state) {
    init_stores();
    show();
    EXPECT_TRUE(shows_text("Nothing queued"));
    EXPECT_TRUE(shows_text("0 tracks"));
    EXPECT_TRUE(is_disabled(QUEUE_SHUFFLE_TEST_ID));
    EXPECT_TRUE(is_disabled(QUEUE_CLEAR_TEST_ID));
}

TEST_F(QueuePage, lists_the_queue_with_its_time_and_clear_empties_it_without_asking) {
    init_stores({}, {}, {}, {timed("a", 60'000), timed("b", 5'000), timed("a", std::nullopt)}, 0);
    show();
    EXPECT_EQ(rows().size(), 3u) << "a track queued twice is listed twice";
    EXPECT_FALSE(is_disabled(QUEUE_CLEAR_TEST_ID));
    EXPECT_TRUE(shows_text("3 tracks \u00b7 1:05+"));

    press(QUEUE_CLEAR_TEST_ID);
    EXPECT_FALSE(h.find_first(by_test_id("dialog-panel")));
    EXPECT_TRUE(queue().empty());
    EXPECT_FALSE(current());
    EXPECT_TRUE(shows_text("Nothing queued"));
}

}  // namespace
}  // namespace tolvex::pages::testing
