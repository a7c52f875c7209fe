// The real program under Xvfb: the main window's size and minimum, its placement across a restart, a
// second launch that brings the first forward and exits 0, and SIGTERM ending the program through its
// clean quit, so the last change before the stop is in "storage.json" at the next start.

#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "support/temp_folder.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvex::testing {
namespace {

using namespace std::chrono_literals;

constexpr QSize DEFAULT_SIZE(1200, 800);
constexpr QSize MINIMUM_SIZE(360, 520);

class AppEndToEnd : public EndToEndTest {
protected:
    QProcessEnvironment app_environment() const {
        return tolvex::testing::app_environment(*s_x, {.data_folder = m_data.path()});
    }

    // Starts the program and waits for its main window; 0 when none appeared.
    unsigned long start_app() { return m_apps.start(*s_x, app_environment()); }

    // SIGTERM, then the exit code of a normal exit (-1 for a crash or a hang).
    int stop_app() {
        const int code = m_apps.stop(STATE_WAIT);
        m_last_output = m_apps.output();
        return code;
    }

    bool wait_for_geometry(unsigned long window, QRect expected) {
        return wait_for([&] { return s_x->geometry(window) == expected; });
    }

    // The main window and the mapped windows from the top down, each with its name, for a failure's message.
    std::string stacking_text(unsigned long main) const {
        std::string text = "main " + std::to_string(main) + "; from the top:";
        for (const unsigned long w : s_x->stacking_order())
            text += " " + std::to_string(w) + " " + s_x->xdotool({"getwindowname", std::to_string(w)}).output;
        return text;
    }

    nlohmann::json storage_file() const { return tolvex::testing::storage_file(m_data.path()); }

    TempFolder m_data{"tolvex-e2e"};
    AppProcesses m_apps;
    std::string m_last_output;
};

TEST_F(AppEndToEnd, the_main_window_opens_at_its_default_size_and_refuses_to_shrink_below_its_minimum) {
    const unsigned long window = start_app();
    ASSERT_NE(window, 0u);
    const auto opened = s_x->geometry(window);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->size(), DEFAULT_SIZE);
    // Centred on the 1600 x 1000 screen.
    EXPECT_EQ(opened->topLeft(), QPoint(200, 100));

    EXPECT_FALSE(std::filesystem::exists(m_data.path() / "storage.json")) << "a first run writes nothing by itself";

    ASSERT_EQ(s_x->xdotool({"windowsize", std::to_string(window), "200", "200"}).exit_code, 0);
    EXPECT_TRUE(wait_for_geometry(window, QRect(opened->topLeft(), MINIMUM_SIZE))) << s_x->geometry(window)->width();
    ASSERT_EQ(s_x->xdotool({"windowsize", std::to_string(window), "200", "900"}).exit_code, 0);
    EXPECT_TRUE(wait_for_geometry(window, QRect(opened->topLeft(), QSize(MINIMUM_SIZE.width(), 900))));
    EXPECT_EQ(stop_app(), 0) << m_last_output;
    // The program's own log lines carry their level; a first run has no warning or error.
    EXPECT_EQ(m_last_output.find(" WARN "), std::string::npos) << m_last_output;
    EXPECT_EQ(m_last_output.find(" ERROR "), std::string::npos) << m_last_output;
}

// A kept queue in the array form a previous version wrote; the start rewrites it in the object form, its
// current item in the position's record.
constexpr const char* ARRAY_QUEUE = R"([[{"id":"a","source":"local","title":"A","locator":"/a"}],0])";

TEST_F(AppEndToEnd, the_placement_and_the_last_change_before_sigterm_survive_a_restart) {
    write_file(m_data.path() / "storage.json", nlohmann::json{{"tolvex.player.queue", ARRAY_QUEUE}}.dump());
    unsigned long window = start_app();
    ASSERT_NE(window, 0u);
    const QRect moved(40, 50, 900, 700);
    ASSERT_EQ(s_x->xdotool({"windowmove", std::to_string(window), "40", "50"}).exit_code, 0);
    ASSERT_EQ(s_x->xdotool({"windowsize", std::to_string(window), "900", "700"}).exit_code, 0);
    ASSERT_TRUE(wait_for_geometry(window, moved));
    // Stopped at once: the move is the last change, kept by the quit itself.
    EXPECT_EQ(stop_app(), 0) << m_last_output;

    const auto stored = storage_file();
    ASSERT_TRUE(stored.is_object()) << read_file(m_data.path() / "storage.json");
    EXPECT_EQ(stored.value("kyv.window:main", ""), R"({"x":40,"y":50,"width":900,"height":700,"maximized":false})");
    const auto queue = nlohmann::json::parse(stored.value("tolvex.player.queue", "null"), nullptr, false);
    ASSERT_TRUE(queue.is_object()) << stored.dump();
    EXPECT_FALSE(queue.contains("index")) << "the current item is kept with the position, apart from the list";
    EXPECT_EQ(queue["tracks"][0]["id"], "a");
    const auto position = nlohmann::json::parse(stored.value("tolvex.player.position", "null"), nullptr, false);
    ASSERT_TRUE(position.is_object()) << stored.dump();
    EXPECT_EQ(position["index"], 0);

    window = start_app();
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(wait_for_geometry(window, moved)) << s_x->geometry(window)->x();
    EXPECT_EQ(stop_app(), 0) << m_last_output;
}

TEST_F(AppEndToEnd, a_second_launch_brings_the_first_forward_and_exits_0) {
    const unsigned long window = start_app();
    ASSERT_NE(window, 0u);
    // Another program's window covers the main window.
    QProcess cover;
    cover.setProcessEnvironment(s_x->environment());
    cover.start("xmessage", {"-geometry", "400x300+300+200", "-name", "cover", "cover"});
    if (!cover.waitForStarted(5000))
        GTEST_SKIP() << "xmessage is not installed";
    ASSERT_TRUE(wait_for([&] {
        const auto order = s_x->stacking_order();
        return !order.empty() && order.front() != window;
    })) << "the cover is not on top: "
        << stacking_text(window);

    const auto second = run_command(TOLVEX_BINARY, {}, app_environment(), STATE_WAIT);
    EXPECT_EQ(second.exit_code, 0) << second.output;
    EXPECT_TRUE(wait_for([&] {
        const auto order = s_x->stacking_order();
        return !order.empty() && order.front() == window;
    })) << "the first instance's window is not on top: "
        << stacking_text(window);
    EXPECT_EQ(s_x->windows_named("Tolvex").size(), 1u) << "no second window";
    cover.kill();
    cover.waitForFinished(5000);
    EXPECT_EQ(stop_app(), 0) << m_last_output;
}

// A data folder that someone else could change is never used: the program says why on standard error and
// in a dialog (started from a menu, nobody reads standard error), and stops before it writes anything.
struct UnsafeFolderCase {
    const char* name;
    std::string data_dir;  // "@link", "@open" and "@theirs" stand for folders the test prepares
    std::string says;      // what standard error holds after "Tolvex cannot start: "
};

class UnsafeDataFolder : public EndToEndTest, public ::testing::WithParamInterface<UnsafeFolderCase> {
protected:
    AppProcesses m_apps;
};

TEST_P(UnsafeDataFolder, stops_the_program_with_a_clear_message) {
    const auto& row = GetParam();
    TempFolder root("tolvex-e2e-unsafe");
    const auto target = root / "elsewhere";
    std::filesystem::create_directory(target);
    std::string data_dir = row.data_dir;
    std::string says = row.says;
    if (data_dir == "@link") {
        data_dir = (root / "tolvex").string();
        std::filesystem::create_directory_symlink(target, data_dir);
        says = "the data folder " + data_dir + " is a link; only a real folder is used";
    } else if (data_dir == "@open") {
        data_dir = target.string();
        ::chmod(target.c_str(), 0777);
        says = "the data folder " + data_dir +
               " can be written by others; it must belong to you with no group or other write access";
    } else if (data_dir == "@theirs") {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a folder to another user needs root";
        data_dir = target.string();
        ::chmod(target.c_str(), 0777);
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
        says = "the data folder " + data_dir + " belongs to another user (uid 65534)";
    }
    auto environment = tolvex::testing::app_environment(*s_x, {.data_folder = root.path()});
    environment.insert("TOLVEX_DATA_DIR", QString::fromStdString(data_dir));
    const unsigned long dialog = m_apps.start(*s_x, environment);
    ASSERT_NE(dialog, 0u) << "no dialog came up: " << m_apps.output();
    EXPECT_TRUE(m_apps.wait_for_output("Tolvex cannot start: " + says + "\n")) << m_apps.output();
    const int code = m_apps.answer_dialog(*s_x, dialog, 15s);
    EXPECT_EQ(code, 1) << m_apps.output();
    EXPECT_TRUE(std::filesystem::is_empty(target)) << "nothing was written into the folder";
    EXPECT_TRUE(s_x->windows_named("Tolvex").empty());
}

const UnsafeFolderCase UNSAFE_FOLDER_CASES[] = {
    {"a_link", "@link", ""},
    {"a_folder_others_can_write", "@open", ""},
    {"another_users_folder", "@theirs", ""},
    {"a_relative_path", "relative/tolvex", "TOLVEX_DATA_DIR must be an absolute path, not \"relative/tolvex\""},
};

INSTANTIATE_TEST_SUITE_P(AppEndToEnd, UnsafeDataFolder, ::testing::ValuesIn(UNSAFE_FOLDER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppEndToEnd, a_relative_xdg_data_home_is_ignored_and_the_files_made_are_private) {
    TempFolder home("tolvex-e2e-home");
    auto environment = app_environment();
    environment.remove("TOLVEX_DATA_DIR");
    environment.insert("HOME", QString::fromStdString(home.path().string()));
    environment.insert("XDG_DATA_HOME", "relative/share");
    ASSERT_NE(m_apps.start(*s_x, environment), 0u) << m_apps.output();
    const auto folder = home.path() / ".local" / "share" / "tolvex";
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    const auto mode_of = [](const std::filesystem::path& path) {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 07777u;
    };
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(folder / "tolvex.log"), 0600u);
    EXPECT_EQ(mode_of(folder / "instance.lock"), 0600u);
    EXPECT_EQ(stop_app(), 0) << m_last_output;
}

}  // namespace
}  // namespace tolvex::testing
