// Next and previous over repeat, shuffle, the end of an item, the position and radio stations, through
// the player actions; and the shuffle's promise never to pick the item that plays.

#include "player/store/next_index.h"
#include "player/store/player_actions.h"
#include "player_fixture.h"

#include <map>
#include <set>

namespace tolvex::player {
namespace {

using settings::Repeat;

enum class Move { NextByUser, NextAtEnd, Previous };

// The rows fill these fields by position, so a field added or moved here means changing every row
// of MOVE_CASES.
struct MoveCase {
    std::string_view name;
    std::size_t queue_size;
    std::uint64_t current;
    bool current_is_radio;
    std::uint64_t position_ms;
    Repeat repeat;
    bool shuffle;
    Move move;
    // Expected afterwards.
    std::uint64_t current_after;
    PlaybackStatus status_after;
    bool opens_an_item;  // generation raised: a new session opens the current item
    std::uint64_t position_after;
};

constexpr auto PLAYING = PlaybackStatus::Playing;
constexpr auto LOADING = PlaybackStatus::Loading;
constexpr auto STOPPED = PlaybackStatus::Stopped;

// A user's next wraps from 2 to 0 of three items whatever the repeat, while an item's own end
// obeys it: Off stops on item 2 at position 0, All wraps, One replays, even with shuffle on.
// Shuffle with a single item has no other to pick, so the plain rules apply. Previous restarts in
// place only above 3000 ms: at 3001 the status stays Playing and no session opens, at 3000 it goes
// back. On the first item with repeat off it reopens item 0, which does raise the generation.
const MoveCase MOVE_CASES[] = {
    {"next_goes_to_the_following_item", 3, 0, false, 500, Repeat::Off, false, Move::NextByUser, 1, LOADING, true, 0},
    {"user_next_on_the_last_item_wraps_with_repeat_off", 3, 2, false, 500, Repeat::Off, false, Move::NextByUser, 0,
     LOADING, true, 0},
    {"user_next_on_the_last_item_wraps_with_repeat_one", 3, 2, false, 500, Repeat::One, false, Move::NextByUser, 0,
     LOADING, true, 0},
    {"end_of_the_last_item_stops_with_repeat_off", 3, 2, false, 179'000, Repeat::Off, false, Move::NextAtEnd, 2,
     STOPPED, false, 0},
    {"end_of_the_last_item_wraps_with_repeat_all", 3, 2, false, 179'000, Repeat::All, false, Move::NextAtEnd, 0,
     LOADING, true, 0},
    {"end_of_an_item_replays_it_with_repeat_one", 3, 1, false, 179'000, Repeat::One, false, Move::NextAtEnd, 1, LOADING,
     true, 0},
    {"end_of_an_item_replays_it_with_repeat_one_and_shuffle", 3, 1, false, 179'000, Repeat::One, true, Move::NextAtEnd,
     1, LOADING, true, 0},
    {"end_of_a_middle_item_goes_on_with_repeat_off", 3, 1, false, 179'000, Repeat::Off, false, Move::NextAtEnd, 2,
     LOADING, true, 0},
    {"shuffle_with_one_item_wraps_on_a_user_next", 1, 0, false, 500, Repeat::Off, true, Move::NextByUser, 0, LOADING,
     true, 0},
    {"shuffle_with_one_item_stops_at_its_end", 1, 0, false, 179'000, Repeat::Off, true, Move::NextAtEnd, 0, STOPPED,
     false, 0},
    {"shuffle_with_two_items_goes_to_the_other", 2, 0, false, 500, Repeat::Off, true, Move::NextAtEnd, 1, LOADING, true,
     0},
    {"shuffle_with_two_items_goes_back_to_the_first", 2, 1, false, 500, Repeat::Off, true, Move::NextByUser, 0, LOADING,
     true, 0},
    {"previous_after_3001_ms_restarts_the_item", 3, 1, false, 3001, Repeat::Off, false, Move::Previous, 1, PLAYING,
     false, 0},
    {"previous_at_exactly_3000_ms_goes_back", 3, 1, false, 3000, Repeat::Off, false, Move::Previous, 0, LOADING, true,
     0},
    {"previous_on_a_radio_station_never_restarts_it", 3, 1, true, 60'000, Repeat::Off, false, Move::Previous, 0,
     LOADING, true, 0},
    {"previous_on_the_first_item_with_repeat_all_goes_to_the_last", 3, 0, false, 1000, Repeat::All, false,
     Move::Previous, 2, LOADING, true, 0},
    {"previous_on_the_first_item_restarts_it_otherwise", 3, 0, false, 1000, Repeat::Off, false, Move::Previous, 0,
     LOADING, true, 0},
    {"previous_ignores_shuffle", 3, 2, false, 1000, Repeat::Off, true, Move::Previous, 1, LOADING, true, 0},
};

// Shared by the table and the TEST_F tests below, which must not call GetParam().
class NextPrevious : public testing::PlayerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(NextPrevious, moves_as_the_settings_say) {
    const MoveCase& c = GetParam();
    auto tracks = testing::local_tracks(c.queue_size);
    // The station takes the place of the current item only, so its row differs from a plain
    // restart just by the source: at 60,000 ms a local track would start over.
    if (c.current_is_radio)
        tracks[c.current] = testing::make_track("station", "radio", "https://radio.example/live");
    start_with_queue(std::move(tracks), c.current);
    set_repeat(c.repeat);
    set_shuffle(c.shuffle);
    // No session runs here, so the status and position it would report are set by hand, after the
    // queue is in place. Starting from Playing is what lets a row tell a restart in place, which
    // keeps that status, from an opened item, which shows Loading.
    store().status.set(PlaybackStatus::Playing);
    store().position_ms.set(c.position_ms);
    // Read after all the preparation, so that only the move itself can account for a change.
    const std::uint64_t before = generation();

    switch (c.move) {
        case Move::NextByUser:
            next_track(NextCause::UserSkip);
            break;
        case Move::NextAtEnd:
            next_track(NextCause::ItemEnded);
            break;
        case Move::Previous:
            previous_track();
            break;
    }

    EXPECT_EQ(current(), c.current_after);
    EXPECT_EQ(status(), c.status_after);
    // Only whether the generation changed matters, not by how much.
    EXPECT_EQ(generation() != before, c.opens_an_item);
    EXPECT_EQ(position(), c.position_after);
}

INSTANTIATE_TEST_SUITE_P(Player, NextPrevious, ::testing::ValuesIn(MOVE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Both directions have to leave an empty current index alone. A generation still at 0 shows that
// neither tried to open an item.
TEST_F(NextPrevious, next_without_a_current_item_does_nothing) {
    start_with_queue(testing::local_tracks(3));
    next_track(NextCause::UserSkip);
    previous_track();
    EXPECT_EQ(current(), std::nullopt);
    EXPECT_EQ(status(), PlaybackStatus::Stopped);
    EXPECT_EQ(generation(), 0u);
}

// Uses the player's real random source, so it checks what must hold for any draw. Each pick
// becomes the playing item of the next draw, so every index gets its turn at being the one to
// avoid.
TEST_F(NextPrevious, shuffle_never_picks_the_playing_item_over_a_thousand_draws) {
    start_with_queue(testing::local_tracks(5), 2);
    set_shuffle(true);
    std::set<std::uint64_t> seen;
    for (int draw = 0; draw < 1000; ++draw) {
        const std::uint64_t playing = *current();
        next_track(NextCause::UserSkip);
        // ASSERT rather than EXPECT: the first repeat ends the test and names its draw, instead of
        // filling the output with up to a thousand failures.
        ASSERT_NE(*current(), playing) << "draw " << draw;
        seen.insert(*current());
    }
    // Every item gets its turn.
    EXPECT_EQ(seen, (std::set<std::uint64_t>{0, 1, 2, 3, 4}));
}

TEST(NextStep, maps_every_random_value_to_another_item_evenly) {
    // Four items with the third playing: the three others each get exactly a third of the values.
    std::map<std::uint64_t, int> hits;
    // next_step() takes the random value as an argument, which makes the spread exact instead of
    // likely: 300 values in a row over three candidates give 100 each. Index 2, the playing item,
    // has no entry in the expected map, so a single hit on it would fail the comparison.
    for (std::uint32_t r = 0; r < 300; ++r)
        ++hits[next_step(4, 2, NextCause::UserSkip, Repeat::Off, true, r).index];
    EXPECT_EQ(hits, (std::map<std::uint64_t, int>{{0, 100}, {1, 100}, {3, 100}}));
}

}  // namespace
}  // namespace tolvex::player
