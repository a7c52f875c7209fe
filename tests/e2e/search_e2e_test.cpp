// Search, the home page and the program's own playlists in the real program under Xvfb. Tagged files in
// the folder TOLVEX_SCAN_HOME names are found by the first visit to Search; typing narrows the list, a
// pressed row plays (SDL's disk driver takes the sound) and "Look again" scans once more; Home is shown;
// the sidebar's "+" opens a new playlist's page, whose rename keeps the trimmed name typed straight into
// the field; a second new playlist is deleted through its dialog, which goes back to the playlists; after a
// restart the play, the found songs and the renamed playlist are all still there. Positions are those
// of the main window at its default 1200 x 800 size. Set TOLVEX_SCREENSHOT_DIR to keep pictures.

#include "e2e/app_window_test.h"
#include "e2e/x_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr QPoint HOME_ENTRY(70, 70);
constexpr QPoint FIRST_RESULT(600, 261);
constexpr QPoint LOOK_AGAIN(1120, 207);
constexpr QPoint NEW_PLAYLIST(209, 420);
constexpr QPoint RENAME_PENCIL(706, 92);
constexpr QPoint DELETE_PLAYLIST(777, 173);
constexpr QPoint CONFIRM_DELETE(739, 430);
// Texts read before the presses that follow them: the narrowed count, a new playlist's title, the
// question's Delete.
constexpr QRect RESULT_COUNT(252, 197, 200, 22);
constexpr QRect PLAYLIST_TITLE(455, 68, 320, 50);
constexpr QRect CONFIRM_LABEL(703, 418, 74, 24);

const char* const SONGS[] = {"Alpha Song", "Bravo Song", "Charlie Song"};
constexpr const char* SCANNED = "scan: done, 3 found";

class SearchEndToEnd : public AppWindowTest {
protected:
    SearchEndToEnd() : AppWindowTest("tolvex-search-e2e") {}

    fs::path music() const { return m_root.path() / "music"; }
    fs::path capture() const { return m_root.path() / "sound.raw"; }

    QProcessEnvironment app_environment() const override {
        return tolvex::testing::app_environment(
            *s_x,
            {.data_folder = data_folder(),
             .audio_driver = "disk",
             .log = "info,kyv_app_tolvex::shell=debug,kyv_app_tolvex::library=debug,framework::ui::text_input=debug",
             .extra = {{"TOLVEX_SCAN_HOME", music().string()}, {"SDL_DISKAUDIOFILE", capture().string()}}});
    }

    bool make_music() const {
        fs::create_directories(music());
        for (int i = 0; i < 3; ++i)
            if (!make_sine_file(music() / ("song" + std::to_string(i) + ".flac"), 300 + 100 * i, 20,
                                {{"title", SONGS[i]}, {"artist", "Scan Band"}, {"album", "Found"}}))
                return false;
        return true;
    }

    void type(const std::string& text) { ASSERT_EQ(s_x->xdotool({"type", "--delay", "20", text}).exit_code, 0); }

    std::string first_played() const {
        const auto plays = stored("tolvex.history");
        return plays.is_array() && !plays.empty() ? plays[0]["track"].value("title", "") : "";
    }
    std::vector<std::string> playlist_names() const {
        std::vector<std::string> names;
        const auto lists = stored("tolvex.playlists");
        if (lists.is_array())
            for (const auto& list : lists)
                names.push_back(list.value("name", ""));
        return names;
    }
    // A press on the sidebar's "+", and the shell's word that it opened the new playlist's page.
    void new_playlist() {
        const std::size_t before = m_apps.count_in_output("route: Playlist(");
        click(NEW_PLAYLIST);
        ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output("route: Playlist(") > before; })) << m_apps.output();
        ASSERT_TRUE(shows_text(PLAYLIST_TITLE, "New playlist")) << "the new playlist's page is not shown";
    }
};

TEST_F(SearchEndToEnd, found_songs_play_playlists_are_made_renamed_and_deleted_and_all_of_it_is_kept) {
    if (!make_music())
        GTEST_SKIP() << "ffmpeg could not make the audio files";
    ASSERT_NE(start_app(), 0u);
    // The shortcut opens Search with the focus in its field: typing goes there without a click.
    const std::size_t before = m_apps.count_in_output("editor focused");
    shortcut("ctrl+k", "mod+k");
    ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output(SCANNED) == 1; })) << m_apps.output();
    ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output("editor focused") > before; })) << m_apps.output();
    picture("search-e2e-1-found");
    type("bravo");
    ASSERT_TRUE(shows_text(RESULT_COUNT, "1 song")) << "the results were not narrowed";
    picture("search-e2e-2-narrowed");
    // Only the typed song is left, so the first row is it.
    click(FIRST_RESULT);
    EXPECT_TRUE(wait_for([&] { return first_played() == SONGS[1]; })) << stored("tolvex.history").dump();
    EXPECT_TRUE(wait_for([&] { return fs::exists(capture()) && fs::file_size(capture()) > 0; }))
        << "no sound reached the audio device";

    click(LOOK_AGAIN);
    EXPECT_TRUE(wait_for([&] { return m_apps.count_in_output(SCANNED) == 2; })) << m_apps.output();

    open_route(HOME_ENTRY, "Home");
    picture("search-e2e-3-home");

    new_playlist();
    const std::size_t focused = m_apps.count_in_output("editor focused");
    click(RENAME_PENCIL);
    // The field takes the keys as it opens: the spaces type spaces instead of pausing the music.
    ASSERT_TRUE(wait_for([&] { return m_apps.count_in_output("editor focused") > focused; })) << m_apps.output();
    key("ctrl+a");
    type("  Road Trip  ");
    key("Return");
    EXPECT_TRUE(wait_for([&] { return playlist_names() == std::vector<std::string>{"Road Trip"}; }))
        << stored("tolvex.playlists").dump();
    picture("search-e2e-4-renamed");

    new_playlist();
    ASSERT_TRUE(wait_for([&] { return playlist_names().size() == 2; })) << stored("tolvex.playlists").dump();
    click(DELETE_PLAYLIST);
    ASSERT_TRUE(shows_text(CONFIRM_LABEL, "Delete")) << "the question did not open";
    picture("search-e2e-5-delete-asked");
    const std::size_t playlists = m_apps.count_in_output("route: Playlists");
    click(CONFIRM_DELETE);
    EXPECT_TRUE(wait_for([&] { return m_apps.count_in_output("route: Playlists") > playlists; })) << m_apps.output();
    EXPECT_TRUE(wait_for([&] { return playlist_names() == std::vector<std::string>{"Road Trip"}; }))
        << stored("tolvex.playlists").dump();
    EXPECT_EQ(stop_app(), 0) << m_output;

    ASSERT_NE(start_app(), 0u);  // on Home, which lists the play again
    picture("search-e2e-6-home-after-restart");
    EXPECT_EQ(stop_app(), 0) << m_output;
    EXPECT_EQ(first_played(), SONGS[1]);
    EXPECT_EQ(playlist_names(), std::vector<std::string>{"Road Trip"});
    const auto found = stored("tolvex.local.found");
    EXPECT_TRUE(found.is_array() && found.size() == 3) << found.dump();
}

}  // namespace
}  // namespace tolvex::testing
