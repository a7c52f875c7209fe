// The real program under Xvfb plays the user's own music: tagged files made with ffmpeg are imported
// through "Add music" and the file picker, the library page lists them, a double click on a row plays
// the track (SDL's disk driver writes the sound to a file, which grows with samples that are not
// silence), the history records the play, and after a restart the library, the queue and the history
// are still there. Positions on screen are those of the main window at its default 1200 x 800 size:
// the sidebar's Library entry and the header's "Add music" button, and the first row of the list.
// Set TOLVEX_SCREENSHOT_DIR to keep pictures of each step.

#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "support/temp_folder.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Window-relative points (the window opens at its default size, centred).
constexpr QPoint LIBRARY_ENTRY(70, 146);
constexpr QPoint ADD_MUSIC(1105, 62);
constexpr QPoint FIRST_ROW(600, 221);

const char* const TITLES[] = {"Alpha Tone", "Bravo Tone", "Charlie Tone"};

class LibraryEndToEnd : public EndToEndTest {
protected:
    // Tagged FLAC files of 20 s tones in the music folder: the given titles, by "Test Band".
    void make_music(const std::vector<std::string>& titles, const std::vector<std::string>& artists = {"Test Band"}) {
        fs::create_directories(music());
        for (std::size_t i = 0; i < titles.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "song%02zu.flac", i);
            const auto made =
                run_command("ffmpeg",
                            {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                             "sine=frequency=" + std::to_string(330 + 55 * i) + ":duration=20", "-metadata",
                             "title=" + titles[i], "-metadata", "artist=" + artists[i % artists.size()], "-metadata",
                             "album=Generated", "-c:a", "flac", (music() / name).string()},
                            QProcessEnvironment::systemEnvironment(), std::chrono::seconds(30));
            if (made.exit_code != 0) {
                m_no_ffmpeg = made.output.empty() ? "ffmpeg failed" : made.output;
                return;
            }
        }
    }

    // Add music, the picker, the music folder's path typed into its name field, then Enter.
    void import_music_folder() {
        click(ADD_MUSIC);
        ASSERT_TRUE(wait_for([] { return !s_x->windows_named("Add songs or folders").empty(); }))
            << "the file picker did not open";
        ASSERT_EQ(s_x->xdotool({"type", "--delay", "20", music().string()}).exit_code, 0);
        key("Return");
    }

    fs::path music() const { return m_root.path() / "music"; }
    fs::path capture() const { return m_root.path() / "sound.raw"; }

    QProcessEnvironment app_environment() const {
        return tolvex::testing::app_environment(
            *s_x, {.data_folder = m_root.path() / "data",
                   .audio_driver = "disk",
                   .extra = {{"TOLVEX_SCAN_HOME", music().string()}, {"SDL_DISKAUDIOFILE", capture().string()}}});
    }

    unsigned long start_app() {
        const unsigned long window = m_apps.start(*s_x, app_environment());
        if (window != 0)
            wait_for([&] { return s_x->geometry(window).has_value(); });
        m_window = window;
        std::this_thread::sleep_for(1s);  // the first frame: nothing on screen to wait for from outside
        return window;
    }

    int stop_app() {
        const int code = m_apps.stop(std::chrono::seconds(15));
        m_output = m_apps.output();
        return code;
    }

    // Clicks (once or twice) at a point of the main window.
    void click(QPoint at, int count = 1) {
        const auto placed = s_x->geometry(m_window);
        ASSERT_TRUE(placed);
        const QPoint screen = placed->topLeft() + at;
        // One xdotool run: the move lands before the click. (--sync would wait for ever when the pointer
        // already stands there.)
        ASSERT_EQ(s_x->xdotool({"mousemove", std::to_string(screen.x()), std::to_string(screen.y()), "click",
                                "--repeat", std::to_string(count), "--delay", "80", "1"})
                      .exit_code,
                  0);
        std::this_thread::sleep_for(400ms);
    }

    // Off every control, so no hover shows in a picture.
    void move_pointer_away() {
        const auto placed = s_x->geometry(m_window);
        ASSERT_TRUE(placed);
        (void)s_x->xdotool({"mousemove", std::to_string(placed->center().x()), std::to_string(placed->y() + 20)});
        std::this_thread::sleep_for(300ms);
    }

    void key(const std::string& chord) {
        ASSERT_EQ(s_x->xdotool({"key", chord}).exit_code, 0);
        std::this_thread::sleep_for(400ms);
    }

    void picture(const std::string& name) {
        const char* folder = std::getenv("TOLVEX_SCREENSHOT_DIR");
        if (folder == nullptr || m_window == 0)
            return;
        const auto placed = s_x->geometry(m_window);
        if (!placed)
            return;
        (void)run_command("ffmpeg",
                          {"-hide_banner", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0",
                           "-video_size", std::to_string(placed->width()) + "x" + std::to_string(placed->height()),
                           "-i", s_x->display() + "+" + std::to_string(placed->x()) + "," + std::to_string(placed->y()),
                           "-frames:v", "1", (fs::path(folder) / (name + ".png")).string()},
                          s_x->environment(), 20s);
    }

    // The stored value of a key, parsed; null when absent.
    nlohmann::json stored(const std::string& key) const { return stored_value(m_root.path() / "data", key); }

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

    TempFolder m_root{"tolvex-library-e2e"};
    AppProcesses m_apps;
    unsigned long m_window = 0;
    std::string m_output;
    std::string m_no_ffmpeg;
};

TEST_F(LibraryEndToEnd, imported_music_is_listed_plays_is_remembered_and_survives_a_restart) {
    make_music({TITLES[0], TITLES[1], TITLES[2]});
    if (!m_no_ffmpeg.empty())
        GTEST_SKIP() << "ffmpeg could not make the audio files: " << m_no_ffmpeg;
    ASSERT_NE(start_app(), 0u);
    click(LIBRARY_ENTRY);
    picture("e2e-1-library-empty");

    import_music_folder();
    ASSERT_TRUE(wait_for([&] { return library_titles().size() == std::size(TITLES); }, 20s))
        << "the import did not store the tracks";
    EXPECT_EQ(library_titles(), (std::vector<std::string>{TITLES[0], TITLES[1], TITLES[2]}));
    std::this_thread::sleep_for(500ms);
    picture("e2e-2-library-imported");

    // A double click on the first row plays it: the disk driver's file grows with sound.
    click(FIRST_ROW, 2);
    EXPECT_TRUE(wait_for([&] { return captured_sound(); }, 20s)) << "no sound reached the audio device";
    EXPECT_TRUE(wait_for(
        [&] {
            const auto played = played_titles();
            return !played.empty() && played.front() == TITLES[0];
        },
        10s))
        << "the history has no play of the first track";
    picture("e2e-3-playing");

    key("ctrl+y");
    picture("e2e-4-history");
    EXPECT_EQ(stop_app(), 0) << m_output;

    const auto queue = stored("tolvex.player.queue");
    ASSERT_TRUE(queue.is_object()) << "the queue was not kept";
    EXPECT_EQ(queue["tracks"].size(), std::size(TITLES)) << queue.dump();

    // Restart: what was kept is read back, and nothing of it is lost by the start.
    ASSERT_NE(start_app(), 0u);
    click(LIBRARY_ENTRY);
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
    click(LIBRARY_ENTRY);
    import_music_folder();
    ASSERT_TRUE(wait_for([&] { return library_titles().size() == titles.size(); }, 30s));
    std::this_thread::sleep_for(7s);  // the import's toast goes away
    move_pointer_away();
    picture("library-1200x800");

    ASSERT_EQ(s_x->xdotool({"windowsize", std::to_string(window), "600", "800"}).exit_code, 0);
    ASSERT_TRUE(wait_for([&] { return s_x->geometry(window) && s_x->geometry(window)->width() == 600; }));
    move_pointer_away();
    std::this_thread::sleep_for(1s);
    picture("library-600x800");
    EXPECT_EQ(s_x->geometry(window)->size(), QSize(600, 800));
    EXPECT_EQ(stop_app(), 0) << m_output;
}

}  // namespace
}  // namespace tolvex::testing
