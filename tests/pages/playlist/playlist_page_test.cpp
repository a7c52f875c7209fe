// The page of one of the program's own playlists: the meta line's times as a table; the count and time of
// the tracks that resolve; rename trimmed, blank and cancelled; Delete asked, cancelled and confirmed (the
// Playlists page is shown and the playlist is gone, its tracks stay); Play and Shuffle with the settings' flag
// and the origin; an empty or unknown playlist.

#include "pages/playlist/playlist_page.h"

#include "library/library_store.h"
#include "pages/frame/page_fixture.h"
#include "pages/frame/text_field.h"
#include "pages/playlist/playlist_meta.h"
#include "player/store/player_store.h"
#include "settings/settings_store.h"
#include "shell/navigation.h"

namespace tolvex::pages::testing {
namespace {

using shell::Route;
using shell::RouteKind;
using namespace std::chrono_literals;

// The text cuts off a part of a second rather than rounding it: 3'599'999 ms still reads 59:59,
// one millisecond before the hour form starts. With hours the minutes take two digits: 4'625'000
// ms is 4625 s, which is one hour, 17 minutes and 5 seconds, so 1:17:05.
TEST(PlaylistMeta, durations_switch_to_hours_at_one_hour) {
    const struct {
        std::uint64_t ms;
        const char* text;
    } cases[] = {
        {0, "0:00"},
        {45'000, "0:45"},
        {61'000, "1:01"},
        {3'599'999, "59:59"},
        {3'600'000, "1:00:00"},
        {4'625'000, "1:17:05"},
        {36'000'000, "10:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playlist_duration_text(c.ms), c.text) << c.ms;
}

// Each test fills the stores with init_stores first and then calls show, which only resets the
// shell and mounts the page. The helpers look at two sides: text_of reads what the page draws,
// stored_name what the library holds, so a rename can be checked in both.
class PlaylistPageTest : public PageTest {
protected:
    // May be called again in one test to move to another playlist; the shell state starts afresh
    // each time. The builder keeps its own copy of the id, because the callers pass literals and
    // the temporary string behind the reference is gone once show returns.
    void show(const std::string& id) {
        shell::init_shell_state();
        mount_page([id] { return playlist_page(id); });
        h.advance(500ms);
    }
    std::string text_of(const char* test_id) { return h.dump_text(h.find(by_test_id(test_id))); }
    std::string stored_name(const std::string& id) {
        const auto found = library::find_playlist(id);
        return found ? found->name : "<none>";
    }
    // Starts from the closed editor and leaves it open with the text typed: the caller then
    // presses save or cancel.
    void type_name(const std::string& text) {
        press(PLAYLIST_RENAME_TEST_ID);
        h.focus(h.find(by_test_id(TEXT_FIELD_TEST_ID)));
        // Selects the old name so that the typing replaces it; without this the new text would
        // join the old name.
        h.key("ctrl+a");
        h.type_text(text);
        h.settle();
    }
};

TEST_F(PlaylistPageTest, the_meta_line_counts_the_tracks_and_adds_the_durations_it_has) {
    std::vector<Track> library = songs(2);
    // The second track has no duration. It still counts as a track but adds nothing to the time,
    // hence "2 tracks" with 0:30.
    library[0].duration_ms = 30'000;
    library[1].duration_ms = std::nullopt;
    init_stores(library, {Playlist{"pl", "Road", {"t0", "t1"}, 1, {}, std::nullopt},
                          Playlist{"one", "One", {"t0"}, 2, {}, std::nullopt}});
    show("pl");
    EXPECT_NE(text_of(PLAYLIST_SUMMARY_TEST_ID).find("2 tracks \u00b7 0:30"), std::string::npos);
    // The same 30-second track alone checks the singular word.
    show("one");
    EXPECT_NE(text_of(PLAYLIST_SUMMARY_TEST_ID).find("1 track \u00b7 0:30"), std::string::npos);
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(PlaylistPageTest, rename_stores_the_trimmed_name_keeps_the_old_one_for_blanks_and_cancel_stores_nothing) {
    init_stores(songs(1), {Playlist{"pl", "Road", {"t0"}, 1, {}, std::nullopt}});
    show("pl");
    type_name("  Night drive  ");
    press(PLAYLIST_RENAME_SAVE_TEST_ID);
    EXPECT_EQ(stored_name("pl"), "Night drive");
    EXPECT_NE(text_of(PLAYLIST_NAME_TEST_ID).find("Night drive"), std::string::npos);

    // Three spaces trim to nothing, which counts as no new name: the earlier one stays, yet the
    // editor closes as after any save.
    type_name("   ");
    press(PLAYLIST_RENAME_SAVE_TEST_ID);
    EXPECT_EQ(stored_name("pl"), "Night drive");
    EXPECT_TRUE(h.find_first(by_test_id(PLAYLIST_NAME_TEST_ID))) << "the editor closed";

    // The field holds a valid name here, so only the cancel button can be the reason that it isn't
    // stored.
    type_name("Abandoned");
    press(PLAYLIST_RENAME_CANCEL_TEST_ID);
    EXPECT_EQ(stored_name("pl"), "Night drive");
}

// The field takes the focus as it opens: typed keys go into it (a space is a space, not play/pause),
// Enter saves as the save button does and Escape closes it as cancel does.
TEST_F(PlaylistPageTest, the_rename_field_takes_the_keys_enter_saves_and_escape_cancels) {
    init_stores(songs(1), {Playlist{"pl", "Road", {"t0"}, 1, {}, std::nullopt}});
    show("pl");
    press(PLAYLIST_RENAME_TEST_ID);
    h.settle();
    // Unlike type_name, this test never focuses the field itself. If the editor opened without
    // taking the focus, the keys would go elsewhere and the stored name would not change.
    h.key("ctrl+a");
    h.type_text(" Late train ");
    h.key("enter");
    h.settle();
    EXPECT_EQ(stored_name("pl"), "Late train");
    EXPECT_TRUE(h.find_first(by_test_id(PLAYLIST_NAME_TEST_ID))) << "Enter closed the editor";

    press(PLAYLIST_RENAME_TEST_ID);
    h.settle();
    // No select-all this time: Escape drops the text, so it makes no difference whether it
    // replaced the old name or joined it.
    h.type_text("Dropped");
    h.key("escape");
    h.settle();
    EXPECT_EQ(stored_name("pl"), "Late train");
    EXPECT_TRUE(h.find_first(by_test_id(PLAYLIST_NAME_TEST_ID))) << "Escape closed the editor";
}

TEST_F(PlaylistPageTest, delete_asks_then_goes_back_to_the_playlists_and_the_tracks_stay) {
    // The deleted playlist holds t0 and the kept one t1, so the library count at the end shows
    // that t0 outlives its playlist.
    init_stores(songs(2), {Playlist{"pl", "Road", {"t0"}, 1, {}, std::nullopt},
                           Playlist{"keep", "Keep", {"t1"}, 2, {}, std::nullopt}});
    show("pl");
    press(PLAYLIST_DELETE_TEST_ID);
    ASSERT_TRUE(shows_text("Delete \u201cRoad\u201d?"));
    press("dialog-cancel");
    h.advance(500ms);
    EXPECT_EQ(library::read_playlists().size(), 2u);

    // The dialog is asked for a second time, which also shows that a cancelled Delete leaves the
    // page usable.
    press(PLAYLIST_DELETE_TEST_ID);
    press("dialog-confirm");
    h.advance(500ms);
    EXPECT_EQ(shell::read_route(), Route(RouteKind::Playlists));
    const auto left = library::read_playlists();
    // Stops the test here on a wrong count, since the next line indexes the first element.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, "keep");
    EXPECT_EQ(library::read_library().size(), 2u);
}

// Play, Shuffle, Select and Delete stand in one row of one height, centred on one line.
TEST_F(PlaylistPageTest, the_header_buttons_share_one_height) {
    init_stores(songs(2), {Playlist{"pl", "Road", {"t0", "t1"}, 1, {}, std::nullopt}});
    show("pl");
    h.advance(1000ms);
    const QRectF play = h.rect(h.find(by_test_id(PLAYLIST_PLAY_TEST_ID)));
    // Each button is compared with Play, with no tolerance, so all four agree with one another in
    // height and in centre line.
    for (const char* id : {PLAYLIST_SHUFFLE_TEST_ID, "select-mode", PLAYLIST_DELETE_TEST_ID}) {
        const QRectF button = h.rect(h.find(by_test_id(id)));
        EXPECT_EQ(button.height(), play.height()) << id;
        EXPECT_EQ(button.center().y(), play.center().y()) << id;
    }
}

TEST_F(PlaylistPageTest, play_and_shuffle_set_the_flag_and_record_the_playlist_as_origin) {
    init_stores(songs(3), {Playlist{"pl", "Road", {"t0", "t1", "t2"}, 1, {}, std::nullopt}});
    show("pl");
    // Shuffle goes first on purpose: it turns the flag on, so the false after Play shows that Play
    // turns it off and doesn't merely leave it as it was.
    press(PLAYLIST_SHUFFLE_TEST_ID);
    EXPECT_TRUE(settings::read_settings().shuffle);
    press(PLAYLIST_PLAY_TEST_ID);
    EXPECT_FALSE(settings::read_settings().shuffle);
    const auto& player = player::use_player();
    EXPECT_EQ(player.current.get_untracked(), std::optional<std::uint64_t>(0));
    EXPECT_EQ(player.queue.get_untracked().size(), 3u);
    // The origin holds the playlist's name beside its id, so both must match.
    EXPECT_EQ(player.origin.get_untracked(), PlayedFrom::playlist("pl", "Road"));
}

TEST_F(PlaylistPageTest, an_empty_or_unknown_playlist_shows_the_notice_with_play_disabled) {
    init_stores(songs(1), {Playlist{"empty", "Empty", {}, 1, {}, std::nullopt}});
    // This playlist exists but has no tracks; "nowhere" further down is in no store at all. Both
    // must end in the same notice.
    show("empty");
    EXPECT_TRUE(shows_text("This playlist is empty"));
    EXPECT_TRUE(is_disabled(PLAYLIST_PLAY_TEST_ID));
    EXPECT_TRUE(is_disabled(PLAYLIST_SHUFFLE_TEST_ID));
    press("playlist-go-search");
    EXPECT_EQ(shell::read_route(), Route(RouteKind::Search));
    // Mounting again also resets the shell, so the move to Search just above has no effect on this
    // part.
    show("nowhere");
    EXPECT_TRUE(shows_text("This playlist is empty"));
    EXPECT_NE(text_of(PLAYLIST_SUMMARY_TEST_ID).find("0 tracks \u00b7 0:00"), std::string::npos);
}

}  // namespace
}  // namespace tolvex::pages::testing
