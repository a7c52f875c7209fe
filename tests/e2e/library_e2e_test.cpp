// The real program under Xvfb plays the user's own music: tagged files made with ffmpeg are imported
// through "Add music" and the file picker, the library page lists them, a double click on a row plays
// the track (SDL's disk driver writes the sound to a file, which grows with samples that are not
// silence), the history records the play, and after a restart the library, the queue and the history
// are still there. Positions on screen are those of the main window at its default 1200 x 800 size:
// the sidebar's Library entry and the header's "Add music" button, and the first row of the list.
// Each step waits for what it causes (a debug line of the shell or the toasts, a stored value, the
// sound file), never for a while. Set TOLVEX_SCREENSHOT_DIR to keep pictures of each step. The covered
// song is also read back as a desktop's media controls see it, through playerctl on a private bus.

#include "e2e/app_window_test.h"
#include "e2e/x_session.h"
#include "framework/desktop/private_session_bus.h"
#include "support/temp_folder.h"

#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Window-relative points (the window opens at its default size, centred).
constexpr QPoint LIBRARY_ENTRY(70, 146);
constexpr QPoint ADD_MUSIC(1027, 62);
constexpr QPoint FIRST_ROW(600, 221);
// Where the page's button and the first row's title are read before they are pressed.
constexpr QRect ADD_MUSIC_LABEL(990, 50, 100, 26);
constexpr QRect FIRST_ROW_TITLE(330, 203, 160, 22);

// An import reads every file's tags and length: on a starved machine that takes a while.
constexpr auto IMPORT_WAIT = 60s;

const char* const TITLES[] = {"Alpha Tone", "Bravo Tone", "Charlie Tone"};

class LibraryEndToEnd : public AppWindowTest {
protected:
    LibraryEndToEnd() : AppWindowTest("tolvex-library-e2e") {}

    // Tagged FLAC files of 20 s tones in the music folder: the given titles, by "Test Band".
    void make_music(const std::vector<std::string>& titles, const std::vector<std::string>& artists = {"Test Band"}) {
        fs::create_directories(music());
        for (std::size_t i = 0; i < titles.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "song%02zu.flac", i);
            if (!make_sine_file(
                    music() / name, 330 + 55 * static_cast<int>(i), 20,
                    {{"title", titles[i]}, {"artist", artists[i % artists.size()]}, {"album", "Generated"}})) {
                m_no_ffmpeg = "ffmpeg failed";
                return;
            }
        }
    }

    // Add music once the page shows it, the picker, the music folder's path typed into its name field,
    // then Enter.
    void import_music_folder() {
        ASSERT_TRUE(shows_text(ADD_MUSIC_LABEL, "Add music")) << "the library page is not shown";
        click(ADD_MUSIC);
        answer_picker("Add songs or folders", music());
    }

    fs::path music() const { return m_root.path() / "music"; }
    fs::path capture() const { return m_root.path() / "sound.raw"; }

    QProcessEnvironment app_environment() const override {
        std::vector<std::pair<std::string, std::string>> extra = {{"TOLVEX_SCAN_HOME", music().string()},
                                                                  {"SDL_DISKAUDIOFILE", capture().string()}};
        if (m_bus)
            extra.emplace_back("DBUS_SESSION_BUS_ADDRESS", m_bus->address().toStdString());
        return tolvex::testing::app_environment(
            *s_x, {.data_folder = m_root.path() / "data",
                   .audio_driver = "disk",
                   .log = "info,kyv_app_tolvex::shell=debug,kyv_app_tolvex::ui::toast=debug",
                   .extra = extra});
    }

    // A click on the sidebar's Library entry, and the shell's word that it went there.
    void open_library() { open_route(LIBRARY_ENTRY, "Library"); }

    std::vector<std::string> library_titles() const {
        std::vector<std::string> titles;
        const auto tracks = stored("tolvex.library");
        if (tracks.is_array())
            for (const auto& track : tracks)
                titles.push_back(track.value("title", ""));
        return titles;
    }

    std::vector<std::string> played_titles() const {
        std::vector<std::string> titles;
        const auto plays = stored("tolvex.history");
        if (plays.is_array())
            for (const auto& play : plays)
                titles.push_back(play["track"].value("title", ""));
        return titles;
    }

    // Whether the captured sound holds a sample that is not silence (16-bit or float, both non-zero).
    bool captured_sound() const {
        std::ifstream in(capture(), std::ios::binary);
        char byte = 0;
        std::size_t non_zero = 0;
        while (in.get(byte))
            if (byte != 0 && ++non_zero > 1000)
                return true;
        return false;
    }

    std::string m_no_ffmpeg;
    std::unique_ptr<PrivateSessionBus> m_bus;
};

TEST_F(LibraryEndToEnd, imported_music_is_listed_plays_is_remembered_and_survives_a_restart) {
    make_music({TITLES[0], TITLES[1], TITLES[2]});
    if (!m_no_ffmpeg.empty())
        GTEST_SKIP() << "ffmpeg could not make the audio files: " << m_no_ffmpeg;
    ASSERT_NE(start_app(), 0u);
    open_library();
    picture("e2e-1-library-empty");

    import_music_folder();
    ASSERT_TRUE(wait_for([&] { return library_titles().size() == std::size(TITLES); }, IMPORT_WAIT))
        << "the import did not store the tracks: " << m_apps.output();
    EXPECT_EQ(library_titles(), (std::vector<std::string>{TITLES[0], TITLES[1], TITLES[2]}));
    // The stored library and the import's notice come from the same finished import.
    EXPECT_TRUE(wait_for([&] { return m_apps.count_in_output("toast shown: ") > 0; }))
        << "the import showed no notice: " << m_apps.output();
    picture("e2e-2-library-imported");

    // A double click on the first row, once the list shows it, plays it: the disk driver's file grows
    // with sound.
    ASSERT_TRUE(shows_text(FIRST_ROW_TITLE, TITLES[0])) << "the list does not show the imported tracks";
    click(FIRST_ROW, 2);
    EXPECT_TRUE(wait_for([&] { return captured_sound(); })) << "no sound reached the audio device";
    EXPECT_TRUE(wait_for([&] {
        const auto played = played_titles();
        return !played.empty() && played.front() == TITLES[0];
    })) << "the history has no play of the first track";
    picture("e2e-3-playing");

    shortcut("ctrl+y", "mod+y");
    EXPECT_TRUE(wait_for([&] { return m_apps.count_in_output("route: History") > 0; })) << m_apps.output();
    picture("e2e-4-history");
    EXPECT_EQ(stop_app(), 0) << m_output;

    const auto queue = stored("tolvex.player.queue");
    ASSERT_TRUE(queue.is_object()) << "the queue was not kept";
    EXPECT_EQ(queue["tracks"].size(), std::size(TITLES)) << queue.dump();

    // Restart: what was kept is read back, and nothing of it is lost by the start.
    ASSERT_NE(start_app(), 0u);
    open_library();
    picture("e2e-5-library-after-restart");
    EXPECT_EQ(stop_app(), 0) << m_output;
    EXPECT_EQ(library_titles().size(), std::size(TITLES));
    EXPECT_FALSE(played_titles().empty());
    EXPECT_EQ(stored("tolvex.player.queue")["tracks"].size(), std::size(TITLES));
}

// Twenty imported tracks at the default size and at a narrow 600 px: the window keeps its size (nothing
// of the page asks for more room) and the program still answers. The pictures (library-1200x800.png,
// library-600x800.png) are kept when TOLVEX_SCREENSHOT_DIR is set.
TEST_F(LibraryEndToEnd, twenty_tracks_at_a_wide_and_a_narrow_window) {
    std::vector<std::string> titles;
    const char* const names[] = {"Morning Light", "Paper Boats",   "Northern Line",  "Slow Rivers", "Glass Harbour",
                                 "Late Trains",   "Copper Sky",    "Open Water",     "Small Hours", "Field Notes",
                                 "Blue Hour",     "Quiet Streets", "Salt and Cedar", "Long Summer", "Winter Coats",
                                 "City Lights",   "Low Tide",      "Red Kites",      "Far Shore",   "Last Dance"};
    titles.assign(std::begin(names), std::end(names));
    make_music(titles, {"Aurora Lane", "The Night Owls", "Kenji Mori", "Lila Grey"});
    if (!m_no_ffmpeg.empty())
        GTEST_SKIP() << "ffmpeg could not make the audio files: " << m_no_ffmpeg;
    const unsigned long window = start_app();
    ASSERT_NE(window, 0u);
    open_library();
    import_music_folder();
    ASSERT_TRUE(wait_for([&] { return library_titles().size() == titles.size(); }, IMPORT_WAIT)) << m_apps.output();
    // The import's notice goes away by itself (after a few seconds), and the picture is taken without it.
    EXPECT_TRUE(wait_for([&] { return toasts_gone(); })) << "the import's notice did not go: " << m_apps.output();
    move_pointer_away();
    picture("library-1200x800");

    ASSERT_EQ(s_x->xdotool({"windowsize", std::to_string(window), "600", "800"}).exit_code, 0);
    ASSERT_TRUE(wait_for([&] { return s_x->geometry(window) && s_x->geometry(window)->width() == 600; }));
    // A shortcut that changes nothing here (forward, with nothing to go forward to): once the shell
    // logs it, the program has handled the resize that came before it, and a window that wanted more
    // room would have put itself back by then.
    shortcut("ctrl+bracketright", "mod+]");
    move_pointer_away();
    picture("library-600x800");
    EXPECT_EQ(s_x->geometry(window)->size(), QSize(600, 800));
    EXPECT_EQ(stop_app(), 0) << m_output;
}

// A song whose file carries a cover picture: the import keeps the picture's bytes in the data folder's
// "Covers" and the stored track points there, and the bar and the now-playing view show it (pictures).
TEST_F(LibraryEndToEnd, an_imported_cover_is_kept_in_the_covers_folder_and_the_track_points_to_it) {
    fs::create_directories(music());
    const fs::path cover = m_root.path() / "cover.png";
    const auto picture_made = run_command("ffmpeg",
                                          {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc2=size=300x300", "-frames:v", "1", cover.string()},
                                          QProcessEnvironment::systemEnvironment(), 30s);
    const auto song_made = run_command("ffmpeg",
                                       {"-hide_banner",
                                        "-loglevel",
                                        "error",
                                        "-y",
                                        "-f",
                                        "lavfi",
                                        "-i",
                                        "sine=frequency=440:duration=20",
                                        "-i",
                                        cover.string(),
                                        "-map",
                                        "0:a",
                                        "-map",
                                        "1:v",
                                        "-c:a",
                                        "flac",
                                        "-c:v",
                                        "copy",
                                        "-disposition:v",
                                        "attached_pic",
                                        "-metadata",
                                        "title=Covered Song",
                                        "-metadata",
                                        "artist=Test Band",
                                        (music() / "covered.flac").string()},
                                       QProcessEnvironment::systemEnvironment(), 30s);
    if (picture_made.exit_code != 0 || song_made.exit_code != 0)
        GTEST_SKIP() << "ffmpeg could not make the covered song: " << picture_made.output << song_made.output;
    m_bus = std::make_unique<PrivateSessionBus>();
    ASSERT_TRUE(m_bus->is_running()) << "dbus-daemon did not start";
    ASSERT_NE(start_app(), 0u);
    open_library();
    import_music_folder();
    ASSERT_TRUE(wait_for([&] { return library_titles().size() == 1; }, IMPORT_WAIT))
        << "the import did not store the track: " << m_apps.output();

    const auto track = stored("tolvex.library")[0];
    ASSERT_TRUE(track["artwork"].is_string()) << track.dump();
    const fs::path kept = track["artwork"].get<std::string>();
    EXPECT_EQ(kept.parent_path(), data_folder() / "Covers") << kept;
    EXPECT_EQ(read_file(kept), read_file(cover)) << "the kept cover is not the file's picture";

    ASSERT_TRUE(shows_text(FIRST_ROW_TITLE, "Covered Song")) << "the list does not show the imported track";
    click(FIRST_ROW, 2);
    EXPECT_TRUE(wait_for([&] { return captured_sound(); })) << "no sound reached the audio device";
    picture("e2e-cover-in-the-bar");
    // A desktop's media controls get the kept cover as a file address (once the play has reached them).
    const std::string art_url =
        QUrl::fromLocalFile(QString::fromStdString(kept.string())).toString().toStdString() + "\n";
    std::string art;
    EXPECT_TRUE(wait_for([&] {
        art = run_process("playerctl", {"-p", "tolvex", "metadata", "mpris:artUrl"}, m_bus->environment()).out;
        return art == art_url;
    })) << art;
    EXPECT_EQ(stop_app(), 0) << m_output;
}

}  // namespace
}  // namespace tolvex::testing
