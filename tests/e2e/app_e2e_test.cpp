// The real program under Xvfb: the main window's size and minimum, its placement across a restart, a
// second launch that brings the first forward and exits 0, and SIGTERM ending the program through its
// clean quit, so the last change before the stop is in "storage.json" at the next start.

#include <algorithm>
#include <filesystem>
#include <memory>

#include <QProcess>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "e2e/x_session.h"
#include "support/temp_folder.h"

namespace tolvex::testing {
namespace {

constexpr QSize DEFAULT_SIZE(1200, 800);
constexpr QSize MINIMUM_SIZE(360, 520);

class AppEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_x = std::make_unique<XSession>(); }
    static void TearDownTestSuite() { s_x.reset(); }

    void SetUp() override {
        if (!s_x->is_running())
            GTEST_SKIP() << "Xvfb could not be started";
    }

    void TearDown() override {
        for (auto& app : m_apps)
            if (app->state() != QProcess::NotRunning) {
                app->kill();
                app->waitForFinished(5000);
            }
    }

    QProcessEnvironment app_environment() const {
        auto environment = s_x->environment();
        environment.insert("TOLVEX_DATA_DIR", QString::fromStdString(m_data.path().string()));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("SDL_AUDIODRIVER", "dummy");
        // No session bus: the media controls and the desktop portal are simply not there.
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tolvex-e2e");
        environment.insert("TOLVEX_LOG", "info");
        return environment;
    }

    // Starts the program and waits for its main window; 0 when none appeared.
    unsigned long start_app() {
        auto app = std::make_unique<QProcess>();
        app->setProcessEnvironment(app_environment());
        app->setProcessChannelMode(QProcess::MergedChannels);
        app->start(TOLVEX_BINARY, {});
        EXPECT_TRUE(app->waitForStarted(5000));
        m_apps.push_back(std::move(app));
        unsigned long window = 0;
        wait_for([&] {
            const auto found = s_x->windows_named("Tolvex");
            window = found.empty() ? 0 : found.front();
            return window != 0;
        });
        return window;
    }

    // SIGTERM, then the exit code of a normal exit (-1 for a crash or a hang).
    int stop_app() {
        QProcess& app = *m_apps.back();
        app.terminate();
        if (!app.waitForFinished(10000))
            return -1;
        m_last_output = app.readAll().toStdString();
        return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
    }

    bool wait_for_geometry(unsigned long window, QRect expected) {
        return wait_for([&] { return s_x->geometry(window) == expected; }, std::chrono::seconds(5));
    }

    nlohmann::json storage_file() const {
        return nlohmann::json::parse(read_file(m_data.path() / "storage.json"), nullptr, false);
    }

    static std::unique_ptr<XSession> s_x;
    TempFolder m_data{"tolvex-e2e"};
    std::vector<std::unique_ptr<QProcess>> m_apps;
    std::string m_last_output;
};

std::unique_ptr<XSession> AppEndToEnd::s_x;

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

// A kept queue in the array form a previous version wrote; the start rewrites it in the object form.
constexpr const char* ARRAY_QUEUE = R"([[{"id":"a","source":"local","title":"A","locator":"/a"}],0])";

TEST_F(AppEndToEnd, the_placement_and_the_last_change_before_sigterm_survive_a_restart) {
    write_file(m_data.path() / "storage.json",
               nlohmann::json{{"tolvex.player.queue", ARRAY_QUEUE}}.dump());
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
    EXPECT_EQ(queue["index"], 0);
    EXPECT_EQ(queue["tracks"][0]["id"], "a");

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
    })) << "the cover is on top";

    const auto second = run_command(TOLVEX_BINARY, {}, app_environment(), std::chrono::seconds(15));
    EXPECT_EQ(second.exit_code, 0) << second.output;
    EXPECT_TRUE(wait_for([&] {
        const auto order = s_x->stacking_order();
        return !order.empty() && order.front() == window;
    })) << "the first instance's window is on top";
    EXPECT_EQ(s_x->windows_named("Tolvex").size(), 1u) << "no second window";
    cover.kill();
    cover.waitForFinished(5000);
    EXPECT_EQ(stop_app(), 0) << m_last_output;
}

}  // namespace
}  // namespace tolvex::testing
