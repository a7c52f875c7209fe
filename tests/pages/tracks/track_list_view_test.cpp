// The list through the harness: only the rows in view exist while a long list scrolls, rows show their
// cells and follow the list, the album column follows the window's width, and selection mode brings the
// bar without rebuilding the rows.

#include "framework/reactive/signal.h"
#include "framework/ui/lists/virtual_list.h"
#include "library/library_store.h"
#include "library/library_writers.h"
#include "order/queue_snapshot.h"
#include "player/store/player_store.h"
#include "track_list_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::tracks {
namespace {

namespace fw = framework;
using namespace std::chrono_literals;
using fw::testing::by_test_id;
using fw::testing::by_text;
using testing::song;
using testing::songs;

class TrackListView : public testing::TrackListTest {};

TEST_F(TrackListView, a_list_of_ten_thousand_tracks_keeps_only_the_rows_in_view_alive_while_scrolling) {
    init_stores(songs(10'000));
    mount_list(library_source(), TrackListKind::library());
    const fw::ui::Element list = list_rows();
    // 800 px window, less the header: about a dozen rows of 56 px, and a few beyond each edge.
    const std::size_t first_alive = fw::ui::virtual_list_row_count(list);
    EXPECT_GE(first_alive, 10u);
    EXPECT_LE(first_alive, 24u);
    const auto builds_before = h.counters().keyed_row_builds;

    for (int turn = 0; turn < 40; ++turn) {
        h.wheel(h.rect(list).center(), {.dy = 30, .mode = fw::ui::WheelEvent::Mode::Lines});
        EXPECT_LE(fw::ui::virtual_list_row_count(list), 24u);
    }
    h.advance(500ms);
    const auto positions = fw::ui::virtual_list_positions(list);
    ASSERT_FALSE(positions.empty());
    EXPECT_GT(positions.front(), 100u) << "the list scrolled far down";
    EXPECT_LE(positions.size(), 24u);
    // What is shown is the list at that place.
    EXPECT_EQ(h.find_all(by_text("Title t" + std::to_string(positions[positions.size() / 2]))).size(), 1u);
    // Rows were built as they came into view, never the whole list.
    EXPECT_LT(h.counters().keyed_row_builds - builds_before, 2000u);
}

TEST_F(TrackListView, a_row_shows_title_artist_source_and_duration_and_the_album_only_on_a_wide_window) {
    Track no_artist = song("b");
    no_artist.artist.clear();
    no_artist.duration_ms = 3'600'000;
    init_stores({song("a"), no_artist});
    mount_list(library_source(), TrackListKind::library());

    EXPECT_EQ(h.find_all(by_text("Title a")).size(), 1u);
    EXPECT_EQ(h.find_all(by_text("Artist a")).size(), 1u);
    EXPECT_EQ(h.find_all(by_text("\u2014")).size(), 1u) << "an empty artist shows a dash";
    EXPECT_EQ(h.find_all(by_text("3:05")).size(), 1u);
    EXPECT_EQ(h.find_all(by_text("1:00:00")).size(), 1u);
    EXPECT_EQ(h.find_all(by_text("Local")).size(), 2u);
    EXPECT_EQ(h.find_all(by_test_id("row-album")).size(), 2u) << "1200 px is wide";
    EXPECT_EQ(h.find_all(by_test_id("row-drag-handle")).size(), 2u);
    EXPECT_EQ(h.find_all(by_test_id("row-played-at")).size(), 0u);

    const auto builds = h.counters().keyed_row_builds;
    h.window().resize_viewport(QSize(1100, 800));
    h.settle();
    EXPECT_EQ(h.find_all(by_test_id("row-album")).size(), 0u) << "exactly 1100 px is not wide";
    h.window().resize_viewport(QSize(1101, 800));
    h.settle();
    EXPECT_EQ(h.find_all(by_test_id("row-album")).size(), 2u);
    EXPECT_EQ(h.counters().keyed_row_builds, builds) << "the rows were not rebuilt";
}

// Every row's duration ends at one line and takes one width: an hour-long "2:00:00" neither pokes out of
// the column nor pushes its row's badge aside; a list without one keeps the 48 px column.
TEST_F(TrackListView, the_duration_column_takes_the_width_of_its_widest_value) {
    Track hours = song("b");
    hours.duration_ms = 7'200'000;
    Track none = song("c");
    none.duration_ms.reset();
    init_stores({song("a"), hours, none});
    mount_list(library_source(), TrackListKind::library());
    const auto cells = h.find_all(by_test_id("row-duration"));
    ASSERT_EQ(cells.size(), 3u);
    const QRectF first = h.rect(cells[0]);
    EXPECT_GT(first.width(), 48) << "the column fits \"2:00:00\"";
    for (const auto cell : cells) {
        EXPECT_EQ(h.rect(cell).width(), first.width());
        EXPECT_EQ(h.rect(cell).right(), first.right());
    }
    const auto badges = h.find_all(by_test_id("row-source"));
    ASSERT_EQ(badges.size(), 3u);
    EXPECT_EQ(h.rect(badges[1]).left(), h.rect(badges[0]).left()) << "the badge kept its place";

    const std::vector<std::string> gone{hours.id};
    library::remove_from_library(gone);
    h.settle();
    for (const auto cell : h.find_all(by_test_id("row-duration")))
        EXPECT_EQ(h.rect(cell).width(), 48);
}

TEST_F(TrackListView, rows_follow_the_list_and_keep_their_element_when_it_is_reordered) {
    init_stores(songs(3));
    mount_list(library_source(), TrackListKind::library());
    const auto builds = h.counters().keyed_row_builds;
    const fw::ui::Element first = row_of("t0");

    auto lib = library::use_library();
    lib.tracks.set({song("t2"), song("t1"), song("t0")});
    h.settle();
    EXPECT_EQ(row_of("t0"), first) << "the same element moved";
    EXPECT_GT(h.rect(row_of("t0")).top(), h.rect(row_of("t2")).top());
    EXPECT_EQ(h.counters().keyed_row_builds, builds);

    lib.tracks.set({});
    h.settle();
    EXPECT_TRUE(rows().empty()) << "an empty list shows nothing of its own";
}

// Rows enter with a short motion when a list is shown and when it changes, but not when it only narrowed
// (a search refined key by key): the rows that rise into view then show at once, and the list is still.
TEST_F(TrackListView, rows_play_their_entrance_unless_the_list_only_narrowed) {
    init_stores(songs(40));
    mount_list(library_source(), TrackListKind::library());
    EXPECT_GT(h.animations().running_count(), 0u) << "the first rows enter";
    h.advance(std::chrono::seconds(1));
    ASSERT_EQ(h.animations().running_count(), 0u);

    auto lib = library::use_library();
    std::vector<Track> later = songs(40);
    later.erase(later.begin(), later.begin() + 20);
    const auto builds = h.counters().keyed_row_builds;
    lib.tracks.set(later);
    h.settle();
    EXPECT_GT(h.counters().keyed_row_builds, builds) << "rows from further down came into view";
    EXPECT_EQ(h.animations().running_count(), 0u) << "a list that only narrowed played its rows' entrance";

    lib.tracks.set(songs(10, "n"));
    h.settle();
    EXPECT_GT(h.animations().running_count(), 0u) << "new rows enter";
}

TEST(TrackListNarrowing, a_list_narrows_when_it_keeps_only_earlier_keys_in_their_order) {
    const struct {
        std::vector<std::uint64_t> before;
        std::vector<std::uint64_t> now;
        bool narrows;
    } cases[] = {
        {{1, 2, 3, 4}, {2, 4}, true},  {{1, 2, 3}, {1, 2, 3}, true}, {{1, 2, 3}, {}, true},
        {{1, 2, 3}, {3, 2}, false},    {{1, 2, 3}, {2, 5}, false},   {{}, {}, false},
        {{}, {1}, false},              {{1, 1, 2}, {1, 1}, true},    {{1, 2}, {1, 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(only_narrows(c.before, c.now), c.narrows)
            << ::testing::PrintToString(c.before) << " then " << ::testing::PrintToString(c.now);
}

TEST_F(TrackListView, a_queue_that_holds_one_track_three_times_shows_three_rows_with_their_own_ids) {
    init_stores({}, {}, {}, {song("a"), song("b"), song("a"), song("a")}, 3);
    const auto tracks = fw::reactive::create_memo([] { return order::queue_tracks_snapshot(); });
    mount_list(TrackListSource(tracks), TrackListKind::queue());
    const auto shown = tracks.get_untracked();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2].id, std::string("a\x01") + "1");
    EXPECT_EQ(shown[3].id, std::string("a\x01") + "2");
    EXPECT_EQ(rows().size(), 4u);
    // Only the current entry's title is in "primary", though the track is queued three times; the
    // titles are in the rows' order.
    const auto titles = h.find_all(by_test_id("row-title"));
    ASSERT_EQ(titles.size(), 4u);
    const auto colour = [&](std::size_t i) { return h.style_of(titles[i]).colour; };
    EXPECT_NE(colour(3), colour(0));
    EXPECT_EQ(colour(2), colour(0));
    EXPECT_EQ(colour(1), colour(0));
}

TEST_F(TrackListView, selection_mode_shows_the_bar_above_the_rows_without_rebuilding_them) {
    init_stores(songs(5));
    mount_list(library_source(), TrackListKind::library());
    const auto builds = h.counters().keyed_row_builds;
    const double top_before = h.rect(row_of("t0")).top();
    EXPECT_FALSE(h.find_first(by_test_id("selection-bar")));

    h.press(h.find(by_test_id("select-mode")));
    h.advance(400ms);
    ASSERT_TRUE(h.find_first(by_test_id("selection-bar")));
    EXPECT_EQ(h.find_all(by_test_id("row-checkbox")).size(), 5u);
    EXPECT_GT(h.rect(row_of("t0")).top(), top_before) << "the bar sits above the rows";
    EXPECT_EQ(h.counters().keyed_row_builds, builds);
    EXPECT_EQ(h.find_all(by_text("0 selected")).size(), 1u);

    h.press(h.find(by_test_id("select-mode")));
    EXPECT_FALSE(h.find_first(by_test_id("selection-bar")));
    EXPECT_EQ(h.find_all(by_test_id("row-checkbox")).size(), 0u);
}

TEST_F(TrackListView, only_the_current_row_shows_the_playing_bars_and_they_stand_still_under_reduced_motion) {
    init_stores(songs(3), {}, {}, songs(3), 1);
    mount_list(library_source(), TrackListKind::library());
    EXPECT_TRUE(h.find_all(by_test_id("playing-bars")).empty()) << "stopped: the play icon";
    player::use_player().status.set(player::PlaybackStatus::Loading);
    h.settle();
    ASSERT_EQ(h.find_all(by_test_id("playing-bars")).size(), 1u);
    EXPECT_TRUE(h.rect(row_of("t1")).contains(h.rect(h.find(by_test_id("playing-bars"))).center()));
    player::use_player().status.set(player::PlaybackStatus::Paused);
    h.settle();
    EXPECT_TRUE(h.find_all(by_test_id("playing-bars")).empty());

    // Under reduced motion the bars rest: two frames far apart look the same.
    h.set_reduced_motion(true);
    player::use_player().status.set(player::PlaybackStatus::Playing);
    h.settle();
    const QRectF bars = h.rect(h.find(by_test_id("playing-bars")));
    const QImage first = h.render().copy(bars.toAlignedRect());
    h.advance(300ms);
    EXPECT_EQ(h.render().copy(bars.toAlignedRect()), first);
}

}  // namespace
}  // namespace tolvex::tracks
