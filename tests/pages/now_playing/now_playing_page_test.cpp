// The now-playing page in a window with the player bar: opening and closing on the fake clocks (the bar
// slides away by 110 px and back, its artwork hides during the flight and shows again, a second close
// removes the view at once, reduced motion fades), Escape closes even over the queue list, the measured
// flight, the side panel's width threshold, the subtitle, the pulse, the kept tab and the queue's empty
// text; the focus kept in the open view and given back to the bar when it closes.

#include "pages/now_playing/now_playing_page.h"

#include "framework/ui/element/element_store.h"
#include "pages/now_playing/now_playing_motion.h"
#include "pages/now_playing/tabs_panel.h"
#include "pages/player_bar/player_bar.h"
#include "pages/player_bar/player_bar_fixture.h"
#include "pages/player_bar/track_summary.h"
#include "player/store/player_actions.h"
#include "player/store/player_readers.h"
#include "shell/navigation.h"
#include "shell/shell_component.h"
#include "shell/shell_flags.h"
#include "shell/shell_views.h"

#include <gtest/gtest.h>

namespace tolvex::pages {
namespace {

namespace fw = framework;
using namespace std::chrono_literals;
using testing::player_song;

class NowPlayingPage : public testing::PlayerBarTest {
protected:
    explicit NowPlayingPage(fw::testing::HarnessOptions options = {.width = 1200, .height = 800})
        : PlayerBarTest(options) {}

    // The bar under a page area, and the view over both while the flag is set.
    void mount_window() {
        shell::init_now_playing_flag();
        h.mount([] {
            using namespace fw::ui;
            Element column = box(style().grow(1).column().background(token("background")))
                                 .child(box(style().grow(1)))
                                 .child(box(style().shrink(0))
                                            .animated(AnimatedProperty::TranslateY, shell::player_bar_offset())
                                            .child(player_bar()));
            return box(style().grow(1))
                .child(column)
                .child(shell::now_playing_view(shell::ShellViews{.now_playing = now_playing_page}));
        });
    }
    void open() {
        shell::set_now_playing_open(true);
        h.settle();
    }
    bool is_open() {
        return fw::reactive::untrack([] { return shell::read_now_playing_open(); });
    }
    float bar_offset() { return shell::player_bar_offset().current(); }
    float bar_artwork() { return bar_artwork_opacity().current(); }
};

TEST_F(NowPlayingPage, opens_from_the_bar_and_closes_back_into_it) {
    play_songs({player_song("a"), player_song("b")});
    mount_window();
    h.press(find(TRACK_BUTTON_ID));
    EXPECT_TRUE(is_open());
    EXPECT_TRUE(exists(NOW_PLAYING_PAGE_ID));
    h.advance(16ms);
    h.advance(16ms);
    EXPECT_EQ(bar_artwork(), 0.0f);  // the page's artwork has taken over
    h.advance(2000ms);
    EXPECT_NEAR(bar_offset(), PLAYER_BAR_AWAY_PX, 0.5f);
    EXPECT_EQ(text_of(find(NOW_PLAYING_TITLE_ID)), "Title a");
    EXPECT_EQ(text_of(find(NOW_PLAYING_SUBTITLE_ID)), "Artist a \u00B7 Album a");

    h.key("escape");
    EXPECT_TRUE(is_open());  // the exit plays first
    h.advance(2000ms);
    EXPECT_FALSE(is_open());
    EXPECT_FALSE(exists(NOW_PLAYING_PAGE_ID));
    EXPECT_NEAR(bar_offset(), 0.0f, 0.5f);
    EXPECT_EQ(bar_artwork(), 1.0f);
}

// Opened from the keyboard (Enter on the bar's track), the view holds the focus: Tab goes round its own
// controls only, never to the bar beneath it, and Escape gives the focus back to the track.
TEST_F(NowPlayingPage, tab_stays_in_the_view_and_the_focus_goes_back_to_the_bar_when_it_closes) {
    play_songs({player_song("a"), player_song("b")});
    mount_window();
    const fw::ui::Element track = find(TRACK_BUTTON_ID);
    for (int i = 0; i < 40 && h.focused() != track; ++i)
        h.tab();
    ASSERT_EQ(h.focused(), track);
    h.key("enter");
    h.advance(2000ms);
    ASSERT_TRUE(is_open());
    EXPECT_FALSE(h.focused().is_alive()) << "the focus stayed on the bar under the view";

    const fw::ui::ElementId page = find(NOW_PLAYING_PAGE_ID).id();
    const auto in_view = [&](fw::ui::ElementId at) {
        const auto& store = fw::ui::ElementStore::current();
        for (; store.contains(at); at = store.node(at).parent)
            if (at == page)
                return true;
        return false;
    };
    std::vector<fw::ui::ElementId> round;
    for (int i = 0; i < 40; ++i) {
        h.tab();
        const fw::ui::ElementId at = h.focused().id();
        ASSERT_TRUE(in_view(at)) << "step " << i << " left the view";
        if (!round.empty() && at == round.front())
            break;
        round.push_back(at);
    }
    EXPECT_GE(round.size(), 8u) << "close, the seek row, the five transport buttons, the volume";
    EXPECT_LT(round.size(), 40u) << "Tab did not come round";

    h.key("escape");
    h.advance(2000ms);
    EXPECT_FALSE(is_open());
    EXPECT_EQ(h.focused(), track) << "the focus was not given back";
}

// The view lies over the pages and leaves the route alone: going to another page (a shortcut, the
// back button) keeps it open and the same view, and closing it shows the page gone to.
TEST_F(NowPlayingPage, a_route_change_keeps_the_view_open) {
    shell::init_shell_state();
    play_songs({player_song("a")});
    mount_window();
    open();
    h.advance(2000ms);
    const auto page = find(NOW_PLAYING_PAGE_ID);
    shell::navigate(shell::Route(shell::RouteKind::Library));
    h.settle();
    EXPECT_TRUE(is_open());
    EXPECT_EQ(find(NOW_PLAYING_PAGE_ID), page) << "the view was built again";
    h.key("escape");
    h.advance(2000ms);
    EXPECT_FALSE(is_open());
    EXPECT_EQ(shell::read_route(), shell::Route(shell::RouteKind::Library));
}

TEST_F(NowPlayingPage, a_second_close_removes_the_view_at_once) {
    play_songs({player_song("a")});
    mount_window();
    open();
    h.advance(100ms);
    h.press(find(NOW_PLAYING_CLOSE_ID));
    EXPECT_TRUE(is_open());
    shell::set_now_playing_open(false);
    h.settle();
    EXPECT_FALSE(is_open());
    EXPECT_FALSE(exists(NOW_PLAYING_PAGE_ID));
    h.advance(2000ms);
    EXPECT_NEAR(bar_offset(), 0.0f, 0.5f);
    EXPECT_EQ(bar_artwork(), 1.0f);
    // Opening again works as the first time.
    open();
    EXPECT_TRUE(exists(NOW_PLAYING_PAGE_ID));
}

TEST_F(NowPlayingPage, with_reduced_motion_the_artwork_fades_and_the_bar_artwork_stays) {
    h.set_reduced_motion(true);
    play_songs({player_song("a")});
    mount_window();
    open();
    h.advance(500ms);
    EXPECT_EQ(bar_artwork(), 1.0f);
    EXPECT_EQ(animated_opacity(find(NOW_PLAYING_FLIGHT_ID)), 1.0f);
    shell::set_now_playing_open(false);
    h.advance(500ms);
    EXPECT_FALSE(is_open());
    EXPECT_EQ(bar_artwork(), 1.0f);
}

TEST_F(NowPlayingPage, escape_closes_over_the_queue_list_unless_it_selects) {
    play_songs({player_song("a"), player_song("b")});
    mount_window();
    open();
    h.advance(1000ms);
    ASSERT_EQ(now_playing_tab_signal().get_untracked(), QUEUE_TAB);
    // In selection mode the list takes Escape first.
    h.key("mod+a");
    h.key("escape");
    EXPECT_TRUE(is_open());
    h.key("escape");
    h.advance(2000ms);
    EXPECT_FALSE(is_open());
}

TEST(NowPlayingFlag, closing_hands_over_to_the_handler_once) {
    fw::testing::Harness h;
    shell::set_now_playing_open(true);  // before the root made the flag: nothing
    EXPECT_FALSE(fw::reactive::untrack([] { return shell::read_now_playing_open(); }));
    shell::init_now_playing_flag();
    shell::set_now_playing_open(true);
    int calls = 0;
    shell::set_now_playing_close_handler([&calls] { ++calls; });
    shell::set_now_playing_open(false);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(fw::reactive::untrack([] { return shell::read_now_playing_open(); }));
    shell::finish_now_playing_close();
    EXPECT_FALSE(fw::reactive::untrack([] { return shell::read_now_playing_open(); }));
    shell::set_now_playing_open(true);
    shell::set_now_playing_open(false);  // the slot is empty: at once
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(fw::reactive::untrack([] { return shell::read_now_playing_open(); }));
}

TEST_F(NowPlayingPage, the_flight_is_measured_between_the_two_artworks) {
    const ArtworkFlight measured = artwork_flight_between(QRectF(12, 640, 52, 52), QRectF(480, 120, 320, 320));
    EXPECT_TRUE(measured.valid);
    EXPECT_FLOAT_EQ(measured.dx, -602.0f);
    EXPECT_FLOAT_EQ(measured.dy, 386.0f);
    EXPECT_FLOAT_EQ(measured.scale, 0.1625f);
    EXPECT_FALSE(artwork_flight_between(std::nullopt, QRectF(0, 0, 10, 10)).valid);
    EXPECT_FALSE(artwork_flight_between(QRectF(0, 0, 10, 10), QRectF(0, 0, 0, 10)).valid);
    const ArtworkFlight flat = artwork_flight_between(QRectF(0, 0, 10, 10), QRectF(0, 0, 100, 0));
    EXPECT_TRUE(flat.valid);
    EXPECT_FLOAT_EQ(flat.scale, 0.1f);
}

TEST_F(NowPlayingPage, subtitle_joins_artist_and_album) {
    Track track = player_song("a");
    EXPECT_EQ(now_playing_subtitle(std::nullopt), "");
    EXPECT_EQ(now_playing_subtitle(track), "Artist a \u00B7 Album a");
    track.artist.clear();
    EXPECT_EQ(now_playing_subtitle(track), "\u2014 \u00B7 Album a");
    track.artist = "X";
    track.album.clear();
    EXPECT_EQ(now_playing_subtitle(track), "X");
    EXPECT_FALSE(is_now_playing_wide(900.0f));
    EXPECT_TRUE(is_now_playing_wide(901.0f));
}

TEST_F(NowPlayingPage, the_pulse_settles_within_240_ms_of_a_pause) {
    play_songs({player_song("a")});
    mount_window();
    open();
    const auto pulse = find("now-playing-pulse");
    auto scale = [&] {
        const auto& animated = node(pulse.id()).animated;
        return animated ? fw::ui::compose(animated->bindings).scale_x : 1.0f;
    };
    h.advance(1800ms);
    EXPECT_GT(scale(), 1.01f);
    player::pause();
    poll_engine();
    h.advance(240ms);
    EXPECT_NEAR(scale(), 1.0f, 1e-4f);
}

TEST_F(NowPlayingPage, the_chosen_tab_is_kept_and_the_queue_shows_its_empty_text) {
    start_player();
    mount_window();
    open();
    h.advance(500ms);
    EXPECT_TRUE(exists(QUEUE_EMPTY_ID));
    EXPECT_EQ(text_of(find(QUEUE_EMPTY_ID)), "The queue is empty.");
    const auto panel = find(NOW_PLAYING_PANEL_ID);
    player::enqueue_tracks({player_song("x")});
    h.settle();
    EXPECT_FALSE(exists(QUEUE_EMPTY_ID));
    EXPECT_EQ(find(NOW_PLAYING_PANEL_ID).id(), panel.id());  // the list came without a new panel

    now_playing_tab_signal().set(LYRICS_TAB);
    h.settle();
    shell::set_now_playing_open(false);
    h.advance(2000ms);
    ASSERT_FALSE(is_open());
    open();
    h.advance(500ms);
    EXPECT_EQ(now_playing_tab_signal().get_untracked(), LYRICS_TAB);
    EXPECT_FALSE(exists(QUEUE_EMPTY_ID));
}

// The panel is far narrower than the window: its rows keep the title's column (no album column, which
// the pages show only on a wide window) and every length, an hour-long one too, inside the list, from
// the narrowest window that shows the panel to a wide one.
class UpNextRows : public NowPlayingPage, public ::testing::WithParamInterface<int> {
protected:
    UpNextRows() : NowPlayingPage({.width = GetParam(), .height = 800}) {}
};

TEST_P(UpNextRows, show_their_titles_and_whole_lengths) {
    Track hour = player_song("c");
    hour.duration_ms = 2 * 3600'000;
    play_songs({player_song("a"), player_song("b"), hour});
    mount_window();
    open();
    h.advance(2000ms);
    const QRectF rows = h.rect(find("track-list-rows"));
    const auto titles = h.find_all(fw::testing::by_test_id("row-title"));
    const auto lengths = h.find_all(fw::testing::by_test_id("row-duration"));
    ASSERT_EQ(titles.size(), 3u);
    ASSERT_EQ(lengths.size(), 3u);
    EXPECT_FALSE(exists("row-album"));
    for (const auto& title : titles)
        EXPECT_GT(h.rect(title).width(), 80.0) << text_of(title);
    for (const auto& length : lengths) {
        const QRectF box = h.rect(length);
        EXPECT_LE(box.right(), rows.right()) << text_of(length);
        EXPECT_GE(box.width(), node(length.id()).text->measure({}).width) << text_of(length);
    }
}

INSTANTIATE_TEST_SUITE_P(NowPlaying, UpNextRows, ::testing::Values(901, 1100, 1101, 1600));

class NarrowNowPlayingPage : public NowPlayingPage {
protected:
    NarrowNowPlayingPage() : NowPlayingPage({.width = 900, .height = 800}) {}
};

TEST_F(NarrowNowPlayingPage, shows_no_panel_at_900_px) {
    start_player();
    mount_window();
    open();
    EXPECT_TRUE(exists(NOW_PLAYING_PAGE_ID));
    EXPECT_FALSE(exists(NOW_PLAYING_PANEL_ID));
}

// A long artist and album in a 600 px window: the subtitle is cut to the page's column with an ellipsis,
// centred, and the title wraps within it too.
class SmallNowPlayingPage : public NowPlayingPage {
protected:
    SmallNowPlayingPage() : NowPlayingPage({.width = 600, .height = 800}) {}
};

TEST_F(SmallNowPlayingPage, a_long_subtitle_is_cut_to_the_column) {
    Track long_names = player_song("a");
    long_names.title = "A Title Long Enough To Need Two Lines Of The Page Somewhere";
    long_names.artist = "The Extraordinarily Long Named Orchestra And Choir Of Somewhere Far Away";
    long_names.album = "Complete Recordings, Remastered, With Every Alternate Take Ever Made";
    play_songs({long_names});
    mount_window();
    open();
    h.advance(2000ms);
    for (const char* id : {NOW_PLAYING_SUBTITLE_ID, NOW_PLAYING_TITLE_ID}) {
        const fw::ui::Element text = find(id);
        const QRectF box = h.rect(text);
        EXPECT_GE(box.left(), 0.0) << id;
        EXPECT_LE(box.right(), 600.0) << id;
        EXPECT_NEAR(box.center().x(), 300.0, 1.0) << id;
    }
    const fw::ui::Element subtitle = find(NOW_PLAYING_SUBTITLE_ID);
    EXPECT_LT(h.rect(subtitle).width(), node(subtitle.id()).text->measure({}).width) << "the subtitle is cut";
}

}  // namespace
}  // namespace tolvex::pages
