// The real program as a screen reader meets it: a private session bus with at-spi2-core's bus launcher on
// it (the registry starts on the accessibility bus it opens), the screen-reader flag set as Orca sets it,
// and pyatspi (tests/e2e/atspi_reader.py) reading and driving the program's accessible tree. The reader
// finds the sidebar's entries, the player bar's buttons and its Volume slider with its value, presses Play
// through its action and the player plays (SDL's disk driver takes the sound), moves the volume through
// the slider's value (stored as the slider's own move would), hears a new page shown by its heading, and
// on the Search page finds the search field and the track list's rows by their titles, the list telling
// its size. The keyboard alone: the reader hears the first Tab's focus, Tab from the start goes round
// every control of the home page and the player bar, each named, and Enter presses the focused Play. The
// position reads in seconds with its time as the description, the track rows' "More" buttons are push
// buttons, and the language choice is a combo box. With the now-playing view open, the reader and Tab
// meet only the view, and Escape gives the page and the focus back.

#include "e2e/app_window_test.h"
#include "e2e/screen_reader.h"
#include "e2e/x_session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

constexpr const char* APP = "Tolvex";
const char* const SIDEBAR[] = {"Home",  "Search",     "Library", "Playlists", "Radio", "Recently played",
                               "Queue", "Visualizer", "DJ",      "Sources",   "Skins", "Settings"};
const char* const PLAYER_BAR[] = {"Play", "Previous", "Next", "Shuffle", "Repeat", "Mute"};
const char* const SONGS[] = {"Alpha Tone", "Bravo Tone"};

class AccessibilityEndToEnd : public ScreenReaderWindowTest {
protected:
    AccessibilityEndToEnd() : ScreenReaderWindowTest("tolvex-a11y-e2e") {}

    void SetUp() override {
        ScreenReaderWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        fs::create_directories(music());
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(make_sine_file(music() / ("tone" + std::to_string(i) + ".flac"), 330 + 110 * i, 30,
                                       {{"title", SONGS[i]}, {"artist", "Reader Band"}}));
        // The program starts ready to play the first one.
        write_queued_track(data_folder(), {{"id", "tone0"},
                                           {"source", "local"},
                                           {"title", SONGS[0]},
                                           {"artist", "Reader Band"},
                                           {"locator", (music() / "tone0.flac").string()},
                                           {"duration_ms", 30000}});
    }

    fs::path music() const { return m_root.path() / "music"; }
    fs::path sound() const { return m_root.path() / "sound.raw"; }

    QProcessEnvironment app_environment() const override {
        return tolvex::testing::app_environment(*s_x,
                                                {.data_folder = data_folder(),
                                                 .audio_driver = "disk",
                                                 .log = "info,kyv_app_tolvex::shell=debug",
                                                 .extra = {{"DBUS_SESSION_BUS_ADDRESS", m_reader.bus().address().toStdString()},
                                                           {"TOLVEX_SCAN_HOME", music().string()},
                                                           {"SDL_DISKAUDIOFILE", sound().string()}}});
    }

    // The reader's command on the program; its output (JSON for tree and walk).
    ProcessResult reader(const QStringList& arguments) { return m_reader.run(arguments); }
    json tree() {
        const auto read = reader({"tree", APP});
        EXPECT_EQ(read.exit_code, 0) << read.err;
        return json::parse(read.out, nullptr, false);
    }
    void act(const std::string& name, const std::string& action) {
        const auto done = reader({"act", APP, QString::fromStdString(name), QString::fromStdString(action)});
        ASSERT_EQ(done.exit_code, 0) << name << " has no action " << action << ": " << done.err;
    }
    // What the reader hears while it runs an action or types a key (atspi_reader.py listen).
    json listen(const QStringList& what) {
        const auto heard = reader(QStringList{"listen", APP} + what);
        EXPECT_EQ(heard.exit_code, 0) << heard.err;
        return json::parse(heard.out, nullptr, false);
    }
    static bool heard_event(const json& heard, const std::string& type, const std::string& role,
                            const std::string& name) {
        if (!heard.is_array())
            return false;
        return std::any_of(heard.begin(), heard.end(), [&](const json& event) {
            return event.is_array() && event.size() >= 3 && event[0] == type && event[1] == role && event[2] == name;
        });
    }
    // Waits until the tree holds what `holds` looks for; the last tree read.
    json tree_when(const std::function<bool(const json&)>& holds) {
        json last;
        (void)wait_for(
            [&] {
                last = tree();
                return !last.is_discarded() && holds(last);
            },
            20s);
        return last;
    }

};

TEST_F(AccessibilityEndToEnd, a_screen_reader_reads_the_controls_presses_play_and_moves_the_volume) {
    ASSERT_NE(start_app(), 0u);
    json shown = tree_when([](const json& t) { return !object_named(t, "push button", "Play").is_null(); });
    ASSERT_FALSE(shown.is_discarded()) << "no accessible tree";
    for (const char* entry : SIDEBAR)
        EXPECT_FALSE(object_named(shown, "push button", entry).is_null()) << "sidebar entry " << entry;
    for (const char* button : PLAYER_BAR) {
        const json found = object_named(shown, "push button", button);
        ASSERT_FALSE(found.is_null()) << "player bar button " << button;
        EXPECT_TRUE(found["focusable"].get<bool>()) << button;
    }
    const json volume = object_named(shown, "slider", "Volume");
    ASSERT_FALSE(volume.is_null());
    EXPECT_DOUBLE_EQ(volume["value"].get<double>(), 80.0);
    EXPECT_DOUBLE_EQ(volume["maximum"].get<double>(), 100.0);
    // The page is a landmark named by its heading.
    EXPECT_FALSE(object_named(shown, "section", "All your music. Every source. One player.").is_null());

    // Play through its action: the button is Pause now and sound reaches the device.
    act("Play", "Press");
    shown = tree_when([](const json& t) { return !object_named(t, "push button", "Pause").is_null(); });
    EXPECT_FALSE(object_named(shown, "push button", "Pause").is_null()) << "Play did not start playing";
    EXPECT_TRUE(wait_for([&] { return fs::exists(sound()) && fs::file_size(sound()) > 0; }, 20s))
        << "no sound reached the audio device";

    // The volume through the slider's value: stored as the slider's own move would, and read back.
    const auto set = reader({"set-value", APP, "Volume", "30"});
    ASSERT_EQ(set.exit_code, 0) << set.err;
    EXPECT_TRUE(wait_for([&] {
        const auto settings = stored("tolvex.settings");
        return settings.is_object() && std::abs(settings.value("volume", 0.0) - 0.3) < 1e-6;
    })) << stored("tolvex.settings").dump();
    shown = tree_when([](const json& t) {
        const json slider = object_named(t, "slider", "Volume");
        return !slider.is_null() && slider["value"].get<double>() == 30.0;
    });
    EXPECT_DOUBLE_EQ(object_named(shown, "slider", "Volume")["value"].get<double>(), 30.0);

    // A new page is told as it shows, named by its heading.
    const json heard = listen({"act", "Library", "Press"});
    EXPECT_TRUE(heard_event(heard, "object:state-changed:showing", "section", "Library")) << heard.dump();

    // Search: the field and the scanned songs as the list's rows, the list telling its size.
    act("Search", "Press");
    shown = tree_when([](const json& t) {
        int rows = 0;
        each_object(t, [&](const json& node) { rows += node.value("role", "") == "list item" ? 1 : 0; });
        return rows == 2;
    });
    bool has_field = false;
    int list_size = -1;
    std::set<std::string> row_names;
    each_object(shown, [&](const json& node) {
        const std::string role = node.value("role", "");
        if (role == "text" && node.value("focusable", false))
            has_field = true;
        if (role == "list" && node.contains("rows"))
            list_size = node["rows"].get<int>();
        if (role == "list item")
            row_names.insert(node.value("name", ""));
    });
    EXPECT_TRUE(has_field) << shown.dump();
    EXPECT_EQ(list_size, 2);
    ASSERT_EQ(row_names.size(), 2u) << shown.dump();
    for (const char* song : SONGS)
        EXPECT_TRUE(std::any_of(row_names.begin(), row_names.end(), [&](const std::string& name) {
            return name.find(song) != std::string::npos;
        })) << song;
    EXPECT_EQ(stop_app(), 0);
}

// What the reader makes of the position, the track rows' "More" buttons and the language choice: the
// position in seconds within the total, stepping by 5 s and described as a time; each row's button a
// focusable push button; the language a combo box showing the choice.
TEST_F(AccessibilityEndToEnd, the_position_the_row_buttons_and_the_language_choice_read_as_what_they_are) {
    ASSERT_NE(start_app(), 0u);
    json shown = tree_when([](const json& t) { return !object_named(t, "slider", "Position").is_null(); });
    json position = object_named(shown, "slider", "Position");
    ASSERT_FALSE(position.is_null()) << shown.dump();
    EXPECT_DOUBLE_EQ(position["value"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(position["maximum"].get<double>(), 30.0);
    EXPECT_DOUBLE_EQ(position["step"].get<double>(), 5.0);
    EXPECT_EQ(position.value("description", ""), "0:00 of 0:30");
    act("Play", "Press");
    (void)tree_when([](const json& t) { return !object_named(t, "push button", "Pause").is_null(); });
    act("Pause", "Press");
    (void)tree_when([](const json& t) { return !object_named(t, "push button", "Play").is_null(); });
    const auto set = reader({"set-value", APP, "Position", "18"});
    ASSERT_EQ(set.exit_code, 0) << set.err;
    shown = tree_when([](const json& t) {
        const json slider = object_named(t, "slider", "Position");
        return !slider.is_null() && slider.value("description", "") == "0:18 of 0:30";
    });
    position = object_named(shown, "slider", "Position");
    EXPECT_EQ(position.value("description", ""), "0:18 of 0:30") << position.dump();
    EXPECT_DOUBLE_EQ(position["value"].get<double>(), 18.0);

    act("Search", "Press");
    shown = tree_when([](const json& t) {
        int buttons = 0;
        each_object(t, [&](const json& node) {
            buttons += node.value("role", "") == "push button" && node.value("name", "") == "More" ? 1 : 0;
        });
        return buttons == 2;
    });
    int more_buttons = 0;
    each_object(shown, [&](const json& node) {
        if (node.value("role", "") == "push button" && node.value("name", "") == "More") {
            ++more_buttons;
            EXPECT_TRUE(node.value("focusable", false)) << node.dump();
        }
    });
    EXPECT_EQ(more_buttons, 2) << shown.dump();

    act("Settings", "Press");
    shown = tree_when([](const json& t) { return !object_named(t, "combo box", "Language").is_null(); });
    const json language = object_named(shown, "combo box", "Language");
    ASSERT_FALSE(language.is_null()) << shown.dump();
    EXPECT_TRUE(language.value("focusable", false));
    // Nothing stored: the system's language is the choice.
    EXPECT_FALSE(object_named(language, "label", "System").is_null()) << language.dump();
    EXPECT_EQ(stop_app(), 0);
}

TEST_F(AccessibilityEndToEnd, tab_goes_round_every_named_control_and_enter_presses_play) {
    ASSERT_NE(start_app(), 0u);
    const json shown = tree_when([](const json& t) { return !object_named(t, "push button", "Play").is_null(); });
    // Every focusable control the reader finds on the home page and in the player bar, but those that
    // cannot be used now (Back with no history, Play all with no songs), which Tab passes over.
    std::set<std::string> focusable;
    each_object(shown, [&](const json& node) {
        if (node.value("focusable", false) && node.value("enabled", false) && node.value("role", "") != "frame")
            focusable.insert(node.value("role", "") + ":" + node.value("name", ""));
    });
    ASSERT_GT(focusable.size(), 30u) << shown.dump();

    ASSERT_EQ(s_x->xdotool({"windowfocus", "--sync", std::to_string(m_window)}).exit_code, 0);
    // The first Tab: the reader hears the focus land on the first entry.
    const json heard = listen({"key", "Tab"});
    EXPECT_TRUE(heard_event(heard, "focus:", "push button", "Home")) << heard.dump();
    const auto walked = reader({"walk", APP, "150"});
    ASSERT_EQ(walked.exit_code, 0) << walked.err;
    const json steps = json::parse(walked.out, nullptr, false);
    ASSERT_TRUE(steps.is_array()) << walked.out;
    std::set<std::string> reached;
    for (const json& step : steps) {
        ASSERT_TRUE(step.is_object()) << "the focus was lost after " << reached.size() << " steps";
        EXPECT_FALSE(step.value("name", "").empty()) << "a control without a name: " << step.dump();
        reached.insert(step.value("role", "") + ":" + step.value("name", ""));
    }
    for (const std::string& control : focusable)
        EXPECT_TRUE(reached.count(control)) << control << " is not reached by Tab";

    // Round again to Play, and Enter presses it.
    const auto to_play = reader({"walk", APP, "150", "Play"});
    ASSERT_EQ(to_play.exit_code, 0) << to_play.err;
    const json last = json::parse(to_play.out, nullptr, false);
    ASSERT_TRUE(last.is_array() && !last.empty() && last.back().value("name", "") == "Play") << to_play.out;
    key("Return");
    const json playing = tree_when([](const json& t) { return !object_named(t, "push button", "Pause").is_null(); });
    EXPECT_FALSE(object_named(playing, "push button", "Pause").is_null()) << "Enter did not press Play";
    EXPECT_EQ(stop_app(), 0);
}

// The controls the now-playing view covers: the top bar's, the window's own and the sidebar's.
const char* const COVERED[] = {"Show or hide the sidebar", "Back", "Forward", "Minimize", "Maximize", "Home", "Search"};

// Whether the tree holds every covered control (all of them: a tree is read object by object, so one
// read while the view opens or closes may hold some).
bool holds_covered(const json& tree, bool all) {
    return std::all_of(std::begin(COVERED), std::end(COVERED), [&](const char* name) {
        return object_named(tree, "push button", name).is_null() != all;
    });
}

// How many objects with this role and name a tree holds.
int count_named(const json& tree, const std::string& role, const std::string& name) {
    int count = 0;
    each_object(tree, [&](const json& node) {
        count += node.value("role", "") == role && node.value("name", "") == name ? 1 : 0;
    });
    return count;
}

// The view opened from the keyboard (Enter on the bar's "Show now playing") covers the page: the reader
// no longer finds what it covers, Back that it held reads as neither visible nor showing, and Tab goes
// round the view's own controls only. Escape brings the page back to the reader, with the focus on the
// bar's button again.
TEST_F(AccessibilityEndToEnd, with_now_playing_open_the_reader_and_tab_meet_only_the_view) {
    ASSERT_NE(start_app(), 0u);
    json shown = tree_when([](const json& t) { return !object_named(t, "push button", "Show now playing").is_null(); });
    for (const char* name : COVERED)
        ASSERT_FALSE(object_named(shown, "push button", name).is_null()) << name << " is not there to cover";
    ASSERT_EQ(count_named(shown, "push button", "Close"), 1) << "the window's Close";

    ASSERT_EQ(s_x->xdotool({"windowfocus", "--sync", std::to_string(m_window)}).exit_code, 0);
    const auto to_bar = reader({"walk", APP, "150", "Show now playing"});
    ASSERT_EQ(to_bar.exit_code, 0) << to_bar.err;
    const json way = json::parse(to_bar.out, nullptr, false);
    ASSERT_TRUE(way.is_array() && !way.empty() && way.back().value("name", "") == "Show now playing") << to_bar.out;

    const auto held = reader({"hold", APP, "Back", "Return"});
    ASSERT_EQ(held.exit_code, 0) << held.err;
    const json back = json::parse(held.out, nullptr, false);
    ASSERT_TRUE(back.is_object()) << held.out;
    EXPECT_FALSE(back.value("showing", true)) << "Back still reads as showing under the view: " << held.out;
    EXPECT_FALSE(back.value("visible", true)) << held.out;

    // The view's own Close is there, and nothing it covers.
    shown = tree_when([](const json& t) { return holds_covered(t, false); });
    for (const char* name : COVERED)
        EXPECT_TRUE(object_named(shown, "push button", name).is_null()) << name << " is offered under the view";
    EXPECT_EQ(count_named(shown, "push button", "Close"), 1) << "the view's Close, not the window's";
    EXPECT_FALSE(object_named(shown, "slider", "Volume").is_null());

    const auto walked = reader({"walk", APP, "60"});
    ASSERT_EQ(walked.exit_code, 0) << walked.err;
    const json steps = json::parse(walked.out, nullptr, false);
    ASSERT_TRUE(steps.is_array() && steps.size() >= 8u) << walked.out;
    ASSERT_LT(steps.size(), 60u) << "Tab did not come round: " << walked.out;
    std::set<std::string> reached;
    for (const json& step : steps) {
        ASSERT_TRUE(step.is_object()) << "the focus was lost: " << walked.out;
        reached.insert(step.value("name", ""));
        EXPECT_TRUE(step.value("showing", false)) << "the focus went where it is not seen: " << step.dump();
    }
    for (const char* name : COVERED)
        EXPECT_FALSE(reached.count(name)) << "Tab reached " << name << " under the view";
    EXPECT_TRUE(reached.count("Close")) << walked.out;
    EXPECT_FALSE(reached.count("Show now playing")) << "Tab reached the bar under the view";

    key("Escape");
    shown = tree_when([](const json& t) { return holds_covered(t, true); });
    for (const char* name : COVERED)
        EXPECT_FALSE(object_named(shown, "push button", name).is_null()) << name << " did not come back";
    const json bar = object_named(shown, "push button", "Show now playing");
    ASSERT_FALSE(bar.is_null());
    EXPECT_TRUE(bar.value("focused", false)) << "the focus did not go back to the bar: " << bar.dump();
    EXPECT_EQ(stop_app(), 0);
}

}  // namespace
}  // namespace tolvex::testing
