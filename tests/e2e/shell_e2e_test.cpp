// The shell's shortcuts against the real program under Xvfb, typed with xdotool: mod+alt+s collapses and
// expands the sidebar and saves `sidebar_collapsed` in a wide window; mod+k and mod+, open search and
// settings (the shell logs each route at debug level, and when it is built); space plays the kept queue while nothing
// has the text focus, and types a space into the sidebar's rename field when it has.

#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "support/temp_folder.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace tolvex::testing {
namespace {

// Where the main window opens on the 1600 x 1000 screen (centred, 1200 x 800), and the centre of the
// first playlist row of the expanded sidebar in it: below nine 36 px entries with 2 px gaps under the
// 52 px header strip, and the 40 px PLAYLISTS heading row.
constexpr int WINDOW_X = 200;
constexpr int WINDOW_Y = 100;
constexpr int FIRST_PLAYLIST_ROW_X = 100;
constexpr int FIRST_PLAYLIST_ROW_Y = 52 + 9 * 38 + 40 + 2 + 18;

class ShellEndToEnd : public EndToEndTest {
protected:
    // Starts the program with the shell's debug lines on; the window id, 0 when none appeared.
    unsigned long start_app() {
        const unsigned long window = m_app.start(
            *s_x, app_environment(*s_x, {.data_folder = m_data.path(),
                                         .log = "info,kyv_app_tolvex::shell=debug,framework::ui::text_input=debug"}));
        // Typed keys go to the window under the pointer's focus: give it the keyboard.
        if (window != 0)
            (void)s_x->xdotool({"windowfocus", "--sync", std::to_string(window)});
        // The shell logs when it is built, its shortcuts bound.
        EXPECT_TRUE(wait_for_output("shell built")) << output();
        return window;
    }

    void key(const std::string& chord) { ASSERT_EQ(s_x->xdotool({"key", "--clearmodifiers", chord}).exit_code, 0); }

    // The program's output so far, read as it comes.
    const std::string& output() { return m_app.output(); }
    bool wait_for_output(const std::string& text) { return m_app.wait_for_output(text); }
    std::size_t count_in_output(const std::string& text) { return m_app.count_in_output(text); }

    // The JSON stored under `key` in "storage.json" (null while absent or not yet written).
    nlohmann::json stored(const std::string& key) const { return stored_value(m_data.path(), key); }

    TempFolder m_data{"tolvex-shell-e2e"};
    AppProcesses m_app;
};

TEST_F(ShellEndToEnd, mod_alt_s_toggles_the_sidebar_and_saves_it_in_a_wide_window) {
    ASSERT_NE(start_app(), 0u);
    key("ctrl+alt+s");
    EXPECT_TRUE(wait_for([&] {
        const auto settings = stored("tolvex.settings");
        return settings.is_object() && settings.value("sidebar_collapsed", false);
    })) << output();
    key("ctrl+alt+s");
    EXPECT_TRUE(wait_for([&] {
        const auto settings = stored("tolvex.settings");
        return settings.is_object() && !settings.value("sidebar_collapsed", true);
    })) << output();
}

TEST_F(ShellEndToEnd, mod_k_opens_search_and_mod_comma_opens_settings) {
    ASSERT_NE(start_app(), 0u);
    key("ctrl+k");
    EXPECT_TRUE(wait_for_output("route: Search")) << output();
    key("ctrl+comma");
    EXPECT_TRUE(wait_for_output("route: Settings")) << output();
    key("ctrl+bracketleft");
    EXPECT_TRUE(wait_for([&] { return count_in_output("route: Search") == 2; })) << "back to search: " << output();
}

TEST_F(ShellEndToEnd, space_plays_the_kept_queue_while_nothing_has_the_text_focus) {
    const auto song = m_data.path() / "tone.wav";
    const auto made = run_command(
        "ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=30", song.string()},
        QProcessEnvironment::systemEnvironment(), std::chrono::seconds(30));
    ASSERT_EQ(made.exit_code, 0) << made.output;
    const nlohmann::json track = {{"id", "local:tone"}, {"source", "local"}, {"title", "Tone"},
                                  {"artist", "Test"},   {"album", ""},       {"locator", song.string()}};
    const nlohmann::json queue = {{"tracks", {track}}, {"index", 0}, {"origin", nullptr}};
    write_file(m_data.path() / "storage.json", nlohmann::json{{"tolvex.player.queue", queue.dump()}}.dump());

    ASSERT_NE(start_app(), 0u);
    key("space");
    // A play starts the history's entry for the track.
    EXPECT_TRUE(wait_for([&] {
        const auto history = stored("tolvex.history");
        return history.is_array() && !history.empty() && history[0]["track"]["id"] == "local:tone";
    })) << output();
    key("space");
    EXPECT_TRUE(wait_for([&] { return count_in_output("shortcut: space") == 2; })) << output();
}

TEST_F(ShellEndToEnd, space_types_into_a_focused_rename_field_and_plays_nothing) {
    const nlohmann::json playlist = {{"id", "p1"},
                                     {"name", "Road"},
                                     {"track_ids", nlohmann::json::array()},
                                     {"created_ms", 1},
                                     {"tracks", nlohmann::json::array()},
                                     {"origin", nullptr}};
    write_file(m_data.path() / "storage.json",
               nlohmann::json{{"tolvex.playlists", nlohmann::json::array({playlist}).dump()}}.dump());
    ASSERT_NE(start_app(), 0u);
    ASSERT_EQ(
        s_x->xdotool({"mousemove", std::to_string(WINDOW_X + FIRST_PLAYLIST_ROW_X),
                      std::to_string(WINDOW_Y + FIRST_PLAYLIST_ROW_Y), "click", "--repeat", "2", "--delay", "60", "1"})
            .exit_code,
        0);
    EXPECT_TRUE(wait_for_output("route: Playlist(\"p1\")")) << output();
    // The field comes with the next frame and takes the keyboard then: keys before it go to the row.
    ASSERT_TRUE(wait_for_output("editor focused")) << "the rename field did not open: " << output();
    ASSERT_EQ(s_x->xdotool({"type", "--delay", "40", " trip"}).exit_code, 0);
    key("Return");
    EXPECT_TRUE(wait_for([&] {
        const auto playlists = stored("tolvex.playlists");
        return playlists.is_array() && playlists.size() == 1 && playlists[0]["name"] == "Road trip";
    })) << output();
    EXPECT_EQ(count_in_output("shortcut: space"), 0u) << output();
}

}  // namespace
}  // namespace tolvex::testing
