// The player bar as a whole: which controls a window width mounts (each side of 640 and 760 px), the
// bar's measures at those widths and when the window is resized, and the track summary: "Nothing
// playing" and no press while empty, the artist or a failure message on the second line, the artwork
// tile's size and the covers it shows, and the press that opens the now-playing view.

#include "framework/core/data_folder.h"
#include "kit/controls/theme_colors.h"
#include "kit/slider/slider.h"
#include "pages/player_bar/player_bar.h"
#include "pages/player_bar/responsive_values.h"
#include "pages/player_bar/seek_values.h"
#include "player/store/player_store.h"
#include "player_bar_fixture.h"
#include "shell/shell_flags.h"

#include <gtest/gtest.h>

namespace tolvex::pages {
namespace {

namespace fw = framework;
using testing::player_song;

// The two flags are separate because the two thresholds are: between 640 and 760 px the bar has
// the toggles but not yet the seek row and the volume.
struct WidthCase {
    const char* name;
    int width;
    bool buttons;  // shuffle, repeat, classic switch, open now playing
    // False also means that the thin progress line is expected in place of the seek row.
    bool seek_and_volume;
    float bar_height;
    float tile;
};

// The limits fall on different sides: 640 itself already counts as not narrow, while 760 itself is
// not yet wide, so the seek row first appears at 761.
const WidthCase WIDTH_CASES[] = {
    {"at_639_px_the_toggles_are_gone", 639, false, false, 72, 44},
    {"at_640_px_the_window_is_not_narrow", 640, true, false, 88, 52},
    {"at_760_px_the_window_is_not_wide", 760, true, false, 88, 52},
    {"at_761_px_seek_row_and_volume_show", 761, true, true, 88, 52},
};

class PlayerBarWidth : public testing::PlayerBarTest, public ::testing::WithParamInterface<WidthCase> {
protected:
    // The width has to reach the base constructor, because the harness window is built there.
    // GetParam() can be called this early since it is static and googletest sets the parameter
    // before it constructs the fixture.
    PlayerBarWidth() : testing::PlayerBarTest({.width = GetParam().width, .height = 800}) {}
};

TEST_P(PlayerBarWidth, mounts_the_controls_of_its_width_with_its_measures) {
    const WidthCase& c = GetParam();
    // No session driver is started, so the item is current without being opened on an engine; the
    // layout needs no more than that.
    start_player({player_song("a")}, 0);
    mount([] { return player_bar(); });
    for (const char* id : {SHUFFLE_BUTTON_ID, REPEAT_BUTTON_ID, CLASSIC_SWITCH_ID, OPEN_NOW_PLAYING_BUTTON_ID})
        EXPECT_EQ(exists(id), c.buttons) << id;
    EXPECT_EQ(exists(SEEK_ROW_ID), c.seek_and_volume);
    EXPECT_EQ(exists(VOLUME_CONTROL_ID), c.seek_and_volume);
    EXPECT_EQ(exists(PROGRESS_LINE_ID), !c.seek_and_volume);
    // The transport itself is always there.
    for (const char* id : {PREVIOUS_BUTTON_ID, PLAY_PAUSE_BUTTON_ID, NEXT_BUTTON_ID})
        EXPECT_TRUE(exists(id)) << id;
    EXPECT_EQ(h.rect(find(PLAYER_BAR_ID)).height(), c.bar_height);
    EXPECT_EQ(h.rect(find(ARTWORK_TILE_ID)).width(), c.tile);
    // One size for all four rows: the tile shrinks from 52 to 44 px below 640, the play button
    // does not.
    EXPECT_EQ(h.rect(find(PLAY_PAUSE_BUTTON_ID)).width(), BAR_PLAY_PAUSE_PX);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(PlayerBar, PlayerBarWidth, ::testing::ValuesIn(WIDTH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class PlayerBarView : public testing::PlayerBarTest {};

TEST_F(PlayerBarView, resizing_across_the_thresholds_swaps_controls_and_keeps_the_settings) {
    start_player({player_song("a")}, 0);
    // Set before the mount, so that the shuffle button has a state to lose when the narrow width
    // removes it.
    settings::update_settings([](settings::Settings& s) { s.shuffle = true; });
    mount([] { return player_bar(); });
    EXPECT_TRUE(exists(SEEK_ROW_ID));
    h.window().resize_viewport(QSize(600, 800));
    h.settle();
    EXPECT_FALSE(exists(SHUFFLE_BUTTON_ID));
    EXPECT_FALSE(exists(SEEK_ROW_ID));
    EXPECT_TRUE(exists(PROGRESS_LINE_ID));
    EXPECT_EQ(h.rect(find(PLAYER_BAR_ID)).height(), 72);
    h.window().resize_viewport(QSize(1000, 800));
    h.settle();
    // The button is looked up again because the one from before was unmounted at 600 px. The new
    // one must take its state from the settings, which shows that the state does not live in the
    // control.
    EXPECT_TRUE(node(find(SHUFFLE_BUTTON_ID).id()).accessibility.selected);
    EXPECT_TRUE(exists(SEEK_ROW_ID));
    EXPECT_EQ(h.rect(find(PLAYER_BAR_ID)).height(), 88);
}

TEST_F(PlayerBarView, the_progress_line_shows_the_position_over_the_duration) {
    // 700 px lies between the thresholds, where the bar shows the progress line instead of the
    // seek row.
    h.window().resize_viewport(QSize(700, 800));
    start_player({player_song("a")}, 0);
    // Written straight to the store; no session runs that could move it. 50,000 of 200,000 ms is a
    // quarter, hence the quarter of the bar's width below.
    player::use_player().position_ms.set(50'000);
    mount([] { return player_bar(); });
    const QRectF bar = h.rect(find(PLAYER_BAR_ID));
    EXPECT_NEAR(h.rect(find(PROGRESS_LINE_ID)).width(), bar.width() / 4, 0.5);
    EXPECT_EQ(h.rect(find(PROGRESS_LINE_ID)).height(), 2);
}

TEST_F(PlayerBarView, an_empty_player_reads_nothing_playing_and_cannot_be_pressed) {
    start_player();
    shell::init_now_playing_flag();
    mount([] { return player_bar(); });
    EXPECT_EQ(text_of(find(BAR_TITLE_ID)), "Nothing playing");
    EXPECT_EQ(text_of(find(BAR_SUBTITLE_ID)), "Pick something to play");
    // The light half of the colour pair is the one to compare, as the fixture runs the light
    // theme.
    EXPECT_EQ(h.style_of(find(BAR_SUBTITLE_ID)).colour, kit::theme_fixed_color("muted-foreground").light);
    EXPECT_FALSE(exists(ARTWORK_IMAGE_ID));
    h.press(find(TRACK_BUTTON_ID));
    EXPECT_FALSE(shell::read_now_playing_open());
    // The expand button and the area open the same view once something is current.
    player::play_tracks({player_song("a")}, 0, std::nullopt);
    h.settle();
    h.press(find(TRACK_BUTTON_ID));
    EXPECT_TRUE(shell::read_now_playing_open());
    // Closed by hand, or the flag left true by the first press would let the next check pass
    // without the second button doing anything.
    shell::set_now_playing_open(false);
    h.press(find(OPEN_NOW_PLAYING_BUTTON_ID));
    EXPECT_TRUE(shell::read_now_playing_open());
}

// One row gives the player's state and the two lines expected from it. `destructive` picks which
// of two theme colours the second line must have.
struct SubtitleCase {
    const char* name;
    bool current;
    std::string artist;
    std::optional<std::string> message;
    const char* title;
    const char* subtitle;
    bool destructive;
};

class TrackSubtitle : public testing::PlayerBarTest, public ::testing::WithParamInterface<SubtitleCase> {};

TEST_P(TrackSubtitle, names_the_artist_or_the_players_message) {
    const SubtitleCase& c = GetParam();
    Track t = player_song("a");
    t.artist = c.artist;
    // The track is in the queue in either case; without a current index the title must still read
    // as nothing playing.
    start_player({t}, c.current ? std::optional<std::uint64_t>(0) : std::nullopt);
    player::use_player().message.set(c.message);
    mount([] { return player_bar(); });
    EXPECT_EQ(text_of(find(BAR_TITLE_ID)), c.title);
    EXPECT_EQ(text_of(find(BAR_SUBTITLE_ID)), c.subtitle);
    const auto expected = c.destructive ? kit::theme_destructive_color() : kit::theme_fixed_color("muted-foreground");
    EXPECT_EQ(h.style_of(find(BAR_SUBTITLE_ID)).colour, expected.light);
}

// Together the rows fix the precedence: a message wins over the artist, and also over the hint of
// an empty player; the dash appears only when an item is current, its artist is empty and there is
// no message.
const SubtitleCase SUBTITLE_CASES[] = {
    {"a_track_shows_its_artist", true, "Artist a", std::nullopt, "Title a", "Artist a", false},
    {"an_empty_artist_shows_an_em_dash", true, "", std::nullopt, "Title a", "\u2014", false},
    {"a_message_replaces_the_artist", true, "Artist a", "Playback failed: gone", "Title a", "Playback failed: gone",
     true},
    {"an_empty_player_with_a_message", false, "Artist a", "Playback failed: gone", "Nothing playing",
     "Playback failed: gone", true},
};
INSTANTIATE_TEST_SUITE_P(PlayerBar, TrackSubtitle, ::testing::ValuesIn(SUBTITLE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerBarView, the_tile_shows_the_current_cover_only_where_its_address_may_be_loaded) {
    const auto covers = framework::core::data_folder() / "Covers";
    Track own = player_song("a");
    own.artwork = (covers / "a.jpg").string();
    Track outside = player_song("b");
    // This path begins with the covers folder but climbs two levels, ending beside the data
    // folder, so comparing only the start of the text would accept it.
    outside.artwork = (covers / ".." / ".." / "secret.jpg").string();
    start_player({own, outside}, 0);
    mount([] { return player_bar(); });
    EXPECT_TRUE(exists(ARTWORK_IMAGE_ID));
    // The order is swapped so that index 0 is now the outside track; the mounted bar has to drop
    // the image it was showing.
    player::play_tracks({outside, own}, 0, std::nullopt);
    h.settle();
    EXPECT_FALSE(exists(ARTWORK_IMAGE_ID));
}

}  // namespace
}  // namespace tolvex::pages
