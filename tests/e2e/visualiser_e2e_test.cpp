// The visualiser of the real program under Xvfb hears the native engine: a queued 80 Hz tone plays into
// SDL's disk driver, and in a grab of the window the lowest bars stand tall while it plays and are back
// at their 2 px minimum once it is paused. Positions are those of the main window at its default
// 1200 x 800 size: the sidebar's Visualizer entry, the player bar's play button, and the stage's first
// bars (the stage starts 268 px from the left and 132 px from the top; its baseline is at 0.66 of its
// 548 px height). Each step waits for what it causes (the shell's route line, the sound file, a grab).
// A radio station served from loopback is a source the program cannot hear: its bars are synthesised,
// so bands far above the station's tone stand up too, and the chip offers "Allow…" (its press reaches
// no settings pane here).

#include "e2e/app_process.h"
#include "e2e/x_session.h"
#include "support/temp_folder.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr QPoint VISUALIZER_ENTRY(86, 336);
constexpr QPoint PLAY_BUTTON(722, 745);
// Inside the first bar, 150 px above the baseline: lit while the tone plays, background once paused.
constexpr QPoint HIGH_IN_FIRST_BAR(272, 344);
// The effect picker's trigger in the header, and the second item (Scope) of the list it opens below.
constexpr QPoint EFFECT_TRIGGER(1054, 44);
constexpr QPoint SECOND_EFFECT(1022, 113);
// Inside bar 40 (2 + 40 × 17.72 px into the stage), 100 px above the baseline: a synthesised band.
constexpr QPoint HIGH_BAND(982, 394);
// The middle of the stage (132 + 548 / 2 px down), where a silent scope draws its newest trace.
constexpr QPoint SCOPE_MIDDLE(700, 406);

class VisualiserEndToEnd : public EndToEndTest {
protected:
    fs::path capture() const { return m_root.path() / "sound.raw"; }
    fs::path tone() const { return m_root.path() / "tone.wav"; }

    bool make_tone() { return make_sine_file(tone(), 80, 60); }

    void write_storage() {
        const nlohmann::json track = {{"id", "tone"},
                                      {"source", "local"},
                                      {"title", "Low tone"},
                                      {"artist", "Test signal"},
                                      {"locator", tone().string()}};
        write_queued_track(m_root.path() / "data", track);
    }

    void click(QPoint at) {
        const auto placed = s_x->geometry(m_window);
        ASSERT_TRUE(placed);
        const QPoint screen = placed->topLeft() + at;
        ASSERT_EQ(
            s_x->xdotool({"mousemove", std::to_string(screen.x()), std::to_string(screen.y()), "click", "1"}).exit_code,
            0);
    }

    bool captured_sound() const {
        std::ifstream in(capture(), std::ios::binary);
        char byte = 0;
        while (in.get(byte))
            if (byte != 0)
                return true;
        return false;
    }

    // The window's pixel at a window point, from a fresh grab; black when nothing could be grabbed.
    QColor grabbed(QPoint at) {
        const auto placed = s_x->geometry(m_window);
        if (!placed)
            return Qt::black;
        const fs::path file = m_root.path() / "grab.png";
        (void)run_command("ffmpeg",
                          {"-hide_banner", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0",
                           "-video_size", std::to_string(placed->width()) + "x" + std::to_string(placed->height()),
                           "-i", s_x->display() + "+" + std::to_string(placed->x()) + "," + std::to_string(placed->y()),
                           "-frames:v", "1", file.string()},
                          s_x->environment(), 20s);
        const QImage image(QString::fromStdString(file.string()));
        return image.isNull() ? QColor(Qt::black) : image.pixelColor(at);
    }

    TempFolder m_root;
    AppProcesses m_apps;
    unsigned long m_window = 0;
};

TEST_F(VisualiserEndToEnd, bars_stand_tall_while_a_tone_plays_and_fall_to_their_minimum_when_paused) {
    ASSERT_TRUE(make_tone()) << "ffmpeg could not make the tone";
    write_storage();
    m_window = m_apps.start(*s_x, app_environment(*s_x, {.data_folder = m_root.path() / "data",
                                                         .audio_driver = "disk",
                                                         .log = "info,kyv_app_tolvex::shell=debug",
                                                         .extra = {{"SDL_DISKAUDIOFILE", capture().string()}}}));
    ASSERT_NE(m_window, 0u);
    ASSERT_TRUE(wait_for([&] { return s_x->geometry(m_window).has_value(); }));
    ASSERT_TRUE(m_apps.wait_for_output("shell built")) << m_apps.output();
    click(VISUALIZER_ENTRY);
    ASSERT_TRUE(m_apps.wait_for_output("route: Video")) << m_apps.output();
    click(PLAY_BUTTON);
    ASSERT_TRUE(wait_for([&] { return captured_sound(); }, 20s)) << "no sound reached the audio device";
    EXPECT_TRUE(wait_for([&] { return grabbed(HIGH_IN_FIRST_BAR).lightness() > 90; }, 20s))
        << "the first bar did not rise: " << grabbed(HIGH_IN_FIRST_BAR).name().toStdString();
    click(PLAY_BUTTON);
    EXPECT_TRUE(wait_for([&] { return grabbed(HIGH_IN_FIRST_BAR).lightness() < 40; }, 20s))
        << "the first bar did not fall: " << grabbed(HIGH_IN_FIRST_BAR).name().toStdString();
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
}

TEST_F(VisualiserEndToEnd, a_radio_station_from_loopback_draws_the_stand_in_feed) {
    const fs::path served = m_root.path() / "served";
    fs::create_directories(served);
    ASSERT_EQ(run_command("ffmpeg",
                          {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           "sine=frequency=80:duration=60", "-c:a", "libmp3lame", (served / "station.mp3").string()},
                          QProcessEnvironment::systemEnvironment(), 30s)
                  .exit_code,
              0);
    QProcess server;
    server.setWorkingDirectory(QString::fromStdString(served.string()));
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start("python3", {"-u", "-m", "http.server", "--bind", "127.0.0.1", "0"});
    ASSERT_TRUE(server.waitForStarted(10'000));
    std::string banner;
    ASSERT_TRUE(wait_for([&] {
        server.waitForReadyRead(100);
        banner += server.readAll().toStdString();
        return banner.find(" port ") != std::string::npos && banner.find(") ...") != std::string::npos;
    }));
    const auto at = banner.find(" port ") + 6;
    const std::string port = banner.substr(at, banner.find(' ', at) - at);

    const nlohmann::json station = {{"id", "station"},
                                    {"source", "radio"},
                                    {"title", "Loopback FM"},
                                    {"artist", ""},
                                    {"locator", "http://127.0.0.1:" + port + "/station.mp3"}};
    fs::create_directories(m_root.path() / "data");
    std::ofstream(m_root.path() / "data" / "storage.json")
        << nlohmann::json{{"tolvex.player.queue", nlohmann::json::array({nlohmann::json::array({station}), 0}).dump()}}
               .dump();
    m_window = m_apps.start(*s_x, app_environment(*s_x, {.data_folder = m_root.path() / "data",
                                                         .audio_driver = "disk",
                                                         .log = "info,kyv_app_tolvex::shell=debug",
                                                         .extra = {{"SDL_DISKAUDIOFILE", capture().string()}}}));
    ASSERT_NE(m_window, 0u);
    ASSERT_TRUE(wait_for([&] { return s_x->geometry(m_window).has_value(); }));
    ASSERT_TRUE(m_apps.wait_for_output("shell built")) << m_apps.output();
    click(VISUALIZER_ENTRY);
    ASSERT_TRUE(m_apps.wait_for_output("route: Video")) << m_apps.output();
    click(PLAY_BUTTON);
    EXPECT_TRUE(wait_for([&] { return grabbed(HIGH_BAND).lightness() > 90; }, 30s))
        << "bar 40 did not rise: " << grabbed(HIGH_BAND).name().toStdString() << "\n"
        << m_apps.output();
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
    server.kill();
    server.waitForFinished(5'000);
}

TEST_F(VisualiserEndToEnd, the_chosen_effect_survives_a_restart) {
    const auto stored_effect = [this] {
        const auto settings = stored_value(m_root.path() / "data", "tolvex.settings");
        return settings.is_object() ? settings.value("video_effect", "") : std::string();
    };
    const auto start = [this] {
        m_window = m_apps.start(*s_x, app_environment(*s_x, {.data_folder = m_root.path() / "data",
                                                             .log = "info,kyv_app_tolvex::shell=debug"}));
        ASSERT_NE(m_window, 0u);
        ASSERT_TRUE(wait_for([&] { return s_x->geometry(m_window).has_value(); }));
        ASSERT_TRUE(m_apps.wait_for_output("shell built")) << m_apps.output();
        click(VISUALIZER_ENTRY);
        ASSERT_TRUE(m_apps.wait_for_output("route: Video")) << m_apps.output();
    };
    start();
    click(EFFECT_TRIGGER);
    ASSERT_TRUE(wait_for(
        [&] {
            click(SECOND_EFFECT);
            return stored_effect() == "scope";
        },
        10s))
        << "choosing Scope was not saved";
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
    // After a restart the stage shows the scope: in silence its newest trace lies flat across the middle.
    start();
    EXPECT_TRUE(wait_for([&] { return grabbed(SCOPE_MIDDLE).lightness() > 90; }, 20s))
        << "no scope trace: " << grabbed(SCOPE_MIDDLE).name().toStdString();
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
    EXPECT_EQ(stored_effect(), "scope");
}

}  // namespace
}  // namespace tolvex::testing
