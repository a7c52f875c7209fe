// The real program's media controls on a private session bus, as a desktop sees them: playerctl reads the
// kept track's metadata and status, sets the position and the volume (which the volume writer stores,
// as the slider's would), and `gdbus monitor` records what one track start and one seek announce: no
// "Paused" on the way to "Playing", and exactly one Seeked, at the new position.

#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "private_session_bus.h"
#include "support/temp_folder.h"

#include <QProcess>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* PLAYER = "org.mpris.MediaPlayer2.tolvex";

class MediaControlsEndToEnd : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_bus.is_running()) << "dbus-daemon did not start";
        const auto song = m_root.path() / "song.flac";
        const auto made = run_command("ffmpeg",
                                      {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                       "sine=frequency=440:duration=60", "-c:a", "flac", song.string()},
                                      QProcessEnvironment::systemEnvironment(), 30s);
        ASSERT_EQ(made.exit_code, 0) << made.output;
        // A kept queue of one local track, as a previous run left it: nothing plays until asked.
        const nlohmann::json track = {{"id", "song"},          {"source", "local"},    {"title", "Sine Song"},
                                      {"artist", "Test Band"}, {"album", "Generated"}, {"locator", song.string()},
                                      {"duration_ms", 60000}};
        const nlohmann::json queue = {{"tracks", {track}}, {"index", 0}};
        fs::create_directories(data());
        write_file(data() / "storage.json", nlohmann::json{{"tolvex.player.queue", queue.dump()}}.dump());
    }

    fs::path data() const { return m_root.path() / "data"; }

    QProcessEnvironment environment() const {
        return app_environment(*s_x, {.data_folder = data(),
                                      .audio_driver = "dummy",
                                      .extra = {{"DBUS_SESSION_BUS_ADDRESS", m_bus.address().toStdString()}}});
    }

    std::string playerctl(const QStringList& arguments) {
        QStringList all{"-p", "tolvex"};
        all += arguments;
        const auto result = run_process("playerctl", all, m_bus.environment());
        EXPECT_TRUE(result.has_finished);
        return result.out;
    }

    // `gdbus monitor` on the player's name, ready once it says it is monitoring.
    bool start_monitor() {
        m_monitor.setProcessEnvironment(m_bus.environment());
        m_monitor.start("gdbus", {"monitor", "--session", "--dest", PLAYER});
        return m_monitor.waitForStarted(5000) && wait_for_monitored("Monitoring signals");
    }
    // The monitor's output so far.
    std::string monitored() {
        (void)m_monitor.waitForReadyRead(20);
        m_monitor_output += m_monitor.readAllStandardOutput().toStdString();
        return m_monitor_output;
    }
    bool wait_for_monitored(const std::string& text) {
        return wait_for([&] { return monitored().find(text) != std::string::npos; }, 20s);
    }
    static std::size_t count_of(const std::string& all, const std::string& text) {
        std::size_t count = 0;
        for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }

    TempFolder m_root{"tolvex-media-e2e"};
    PrivateSessionBus m_bus;
    AppProcesses m_apps;
    QProcess m_monitor;
    std::string m_monitor_output;
};

TEST_F(MediaControlsEndToEnd, playerctl_and_a_bus_monitor_see_one_start_one_seek_and_the_volume) {
    ASSERT_NE(m_apps.start(*s_x, environment()), 0u) << m_apps.output();
    ASSERT_TRUE(m_bus.wait_for_name(PLAYER)) << m_apps.output();
    EXPECT_EQ(playerctl({"status"}), "Stopped\n");
    EXPECT_EQ(playerctl({"metadata", "--format", "{{title}}|{{artist}}|{{album}}|{{mpris:length}}"}),
              "Sine Song|Test Band|Generated|60000000\n");
    EXPECT_EQ(playerctl({"metadata", "--format", "{{position}}"}), "0\n") << "stopped: no position";

    ASSERT_TRUE(start_monitor()) << monitored();

    // One track start.
    playerctl({"play"});
    ASSERT_TRUE(wait_for_monitored("'PlaybackStatus': <'Playing'>")) << monitored();
    // One seek, 10 s in.
    playerctl({"position", "10"});
    ASSERT_TRUE(wait_for_monitored("Seeked")) << monitored();
    EXPECT_GE(std::stod(playerctl({"position"})), 10.0);
    // The volume, through the settings' writer: announced, stored, read back.
    playerctl({"volume", "0.3"});
    ASSERT_TRUE(wait_for_monitored("'Volume': <0.3")) << monitored();
    EXPECT_TRUE(wait_for([&] {
        const auto settings = stored_value(data(), "tolvex.settings");
        return settings.is_object() && std::abs(settings.value("volume", 0.0) - 0.3) < 1e-6;
    })) << read_file(data() / "storage.json");
    EXPECT_EQ(playerctl({"volume"}), "0.300000\n");
    // The user's pause ends the capture: everything the start and the seek caused came before it.
    playerctl({"pause"});
    ASSERT_TRUE(wait_for_monitored("'PlaybackStatus': <'Paused'>")) << monitored();

    const std::string all = monitored();
    const std::string before_pause = all.substr(0, all.find("'PlaybackStatus': <'Paused'>"));
    EXPECT_EQ(count_of(before_pause, "Paused"), 0u) << all;
    EXPECT_EQ(count_of(all, ".Seeked ("), 1u) << all;
    EXPECT_NE(all.find("Seeked (int64 10000000,)"), std::string::npos) << all;
    m_monitor.terminate();
    m_monitor.waitForFinished(5000);
    EXPECT_EQ(m_apps.stop(10s), 0) << m_apps.output();
}

TEST_F(MediaControlsEndToEnd, a_restart_keeps_the_position_and_cover_and_a_1_s_seek_is_one_seek) {
    // The kept item as an import leaves it: its cover copied into the data folder, its place 12 s in.
    const fs::path cover = data() / "Covers" / "00000000000000000001.img";
    fs::create_directories(cover.parent_path());
    const auto made =
        run_command("ffmpeg",
                    {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=32x32",
                     "-frames:v", "1", "-f", "image2", "-c:v", "png", cover.string()},
                    QProcessEnvironment::systemEnvironment(), 30s);
    ASSERT_EQ(made.exit_code, 0) << made.output;
    nlohmann::json storage = nlohmann::json::parse(read_file(data() / "storage.json"));
    nlohmann::json queue = nlohmann::json::parse(storage["tolvex.player.queue"].get<std::string>());
    queue["tracks"][0]["artwork"] = cover.string();
    storage["tolvex.player.queue"] = queue.dump();
    storage["tolvex.player.position"] = nlohmann::json{{"index", 0}, {"ms", 12000}}.dump();
    write_file(data() / "storage.json", storage.dump());

    ASSERT_NE(m_apps.start(*s_x, environment()), 0u) << m_apps.output();
    ASSERT_TRUE(m_bus.wait_for_name(PLAYER)) << m_apps.output();
    // The bar shows the item at 0:12 with a play button: paused there, not stopped at 0.
    EXPECT_EQ(playerctl({"status"}), "Paused\n");
    EXPECT_NEAR(std::stod(playerctl({"position"})), 12.0, 0.01);
    EXPECT_EQ(playerctl({"metadata", "mpris:artUrl"}), "file://" + cover.string() + "\n");

    ASSERT_TRUE(start_monitor()) << monitored();
    playerctl({"play"});
    ASSERT_TRUE(wait_for_monitored("'PlaybackStatus': <'Playing'>")) << monitored();
    // A short seek, well inside the drift the position reports are allowed.
    playerctl({"position", "1+"});
    ASSERT_TRUE(wait_for_monitored("Seeked")) << monitored();
    playerctl({"pause"});
    ASSERT_TRUE(wait_for_monitored("'PlaybackStatus': <'Paused'>")) << monitored();
    const std::string all = monitored();
    EXPECT_EQ(count_of(all, ".Seeked ("), 1u) << all;
    m_monitor.terminate();
    m_monitor.waitForFinished(5000);
    EXPECT_EQ(m_apps.stop(10s), 0) << m_apps.output();
}

}  // namespace
}  // namespace tolvex::testing
