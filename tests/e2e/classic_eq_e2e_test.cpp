// The classic equalizer heard end to end: the real program under Xvfb with SDL's disk driver plays a
// file of three tones (60 Hz, 1 kHz, 16 kHz) in the classic player with the equalizer on and flat. A
// press at the top of the 1 kHz band's track raises that tone by 12 dB in the capture and leaves the
// other two; with the equalizer off, moving the band changes nothing heard. Then the main window is
// asked to close as a window manager would (it goes while the classic window shows), and the skin's
// close button brings the modern player back in the main window, the program still running.

#include "audio/audio_fixtures.h"
#include "e2e/app_process.h"
#include "e2e/window_close_request.h"
#include "e2e/x_session.h"
#include "skins/support/skin_fixture.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* EQ_WINDOW_NAME = "Winamp \u2014 Heard";
constexpr double CAPTURE_RATE = 44'100.0;
constexpr std::size_t CAPTURE_FRAME_BYTES = 8;  // f32 stereo

// The level in dB of one frequency in a Hann-windowed stretch of samples.
double tone_level(const std::vector<float>& samples, double frequency) {
    std::complex<double> sum;
    const double n = double(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / (n - 1));
        sum += w * double(samples[i]) * std::polar(1.0, -2 * std::numbers::pi * frequency * double(i) / CAPTURE_RATE);
    }
    return 20 * std::log10(std::abs(sum) + 1e-12);
}

struct Levels {
    double low = 0;
    double middle = 0;
    double high = 0;
};

class ClassicEqHeard : public EndToEndTest {
protected:
    fs::path data() const { return m_root.path() / "data"; }
    fs::path capture() const { return m_root.path() / "sound.raw"; }
    fs::path tones() const { return m_root.path() / "tones.wav"; }

    bool make_tones() {
        return run_command(
                   "ffmpeg",
                   {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                    "aevalsrc=0.1*sin(2*PI*60*t)+0.1*sin(2*PI*1000*t)+0.1*sin(2*PI*16000*t):s=44100:d=120", file_arg()},
                   QProcessEnvironment::systemEnvironment(), 60s)
                   .exit_code == 0;
    }
    std::string file_arg() const { return tones().string(); }

    void seed() {
        fs::create_directories(data() / "Skins");
        std::ofstream(data() / "Skins" / "Heard.wsz", std::ios::binary) << presentable_skin(30, "Heard");
        const nlohmann::json track = {{"id", "tones"},         {"source", "local"},
                                      {"title", "Tones"},      {"artist", "Test signal"},
                                      {"duration_ms", 120000}, {"locator", tones().string()}};
        const nlohmann::json queue = nlohmann::json::array({nlohmann::json::array({track}), 0});
        const nlohmann::json settings = {
            {"player_mode", "winamp"},
            {"active_skin", "Heard.wsz"},
            {"winamp_scale", 1.0},
            {"winamp", {{"show_eq", true}, {"eq_shaded", false}, {"show_playlist", false}}},
        };
        std::ofstream(data() / "storage.json")
            << nlohmann::json{{"tolvex.player.queue", queue.dump()}, {"tolvex.settings", settings.dump()}}.dump();
    }

    QRect placed() { return s_x->geometry(m_window).value_or(QRect()); }

    void click(QPoint at) {
        const QPoint screen = placed().topLeft() + at;
        ASSERT_EQ(
            s_x->xdotool({"mousemove", std::to_string(screen.x()), std::to_string(screen.y()), "click", "1"}).exit_code,
            0);
    }

    std::size_t captured_frames() const {
        std::error_code error;
        const auto size = fs::file_size(capture(), error);
        return error ? 0 : std::size_t(size / CAPTURE_FRAME_BYTES);
    }

    // The three tones' levels in the half second from 1.5 s after now: the change has reached the sound.
    Levels settled_levels() {
        const std::size_t from = captured_frames() + std::size_t(1.5 * CAPTURE_RATE);
        const std::size_t count = std::size_t(0.5 * CAPTURE_RATE);
        if (!wait_for([&] { return captured_frames() >= from + count; }, 30s))
            return {};
        const auto left = audio::testing::channel_of(audio::testing::read_f32_file(capture()), 0);
        if (left.size() < from + count)
            return {};
        const std::vector<float> part(left.begin() + std::ptrdiff_t(from), left.begin() + std::ptrdiff_t(from + count));
        return {tone_level(part, 60), tone_level(part, 1000), tone_level(part, 16000)};
    }

    TempFolder m_root;
    AppProcesses m_apps;
    unsigned long m_main = 0;
    unsigned long m_window = 0;
};

TEST_F(ClassicEqHeard, the_one_kilohertz_band_raises_its_tone_by_twelve_decibels) {
    ASSERT_TRUE(make_tones()) << "ffmpeg could not make the tones";
    seed();
    m_main = m_apps.start(*s_x, app_environment(*s_x, {.data_folder = data(),
                                                       .audio_driver = "disk",
                                                       .log = "info",
                                                       .extra = {{"SDL_DISKAUDIOFILE", capture().string()}}}));
    ASSERT_NE(m_main, 0u) << m_apps.output();
    ASSERT_TRUE(wait_for([&] { return !s_x->windows_named(EQ_WINDOW_NAME).empty(); }, 20s)) << m_apps.output();
    m_window = s_x->windows_named(EQ_WINDOW_NAME).front();
    ASSERT_EQ(s_x->xdotool({"windowraise", std::to_string(m_window)}).exit_code, 0);
    ASSERT_TRUE(
        wait_for([&] { return !s_x->stacking_order().empty() && s_x->stacking_order().front() == m_window; }, 10s));
    // The main window and the equalizer under it.
    ASSERT_TRUE(wait_for([&] { return placed().size() == QSize(275, 232); }, 10s))
        << placed().width() << "x" << placed().height();

    click(QPoint(39 + 11, 88 + 9));  // play
    ASSERT_TRUE(wait_for([&] { return captured_frames() > 44'100; }, 20s)) << "no sound reached the audio device";
    const Levels flat = settled_levels();
    ASSERT_GT(flat.middle, 0.0);

    // The top of the 1 kHz band's track (band 5: x 150, y 38 in the equalizer under the main window).
    click(QPoint(150 + 7, 116 + 38 + 2));
    ASSERT_TRUE(wait_for([&] {
        const auto settings = stored_value(data(), "tolvex.settings");
        return settings.is_object() && settings["eq"]["bands"].is_array() && settings["eq"]["bands"][4] == 12.0;
    })) << stored_value(data(), "tolvex.settings").dump();
    const Levels raised = settled_levels();
    EXPECT_NEAR(raised.middle - flat.middle, 12.0, 1.5);
    EXPECT_LT(std::abs(raised.low - flat.low), 1.0);
    EXPECT_LT(std::abs(raised.high - flat.high), 1.0);

    // The on button: off. Moving the band to its bottom now changes nothing heard.
    click(QPoint(14 + 13, 116 + 18 + 6));
    ASSERT_TRUE(wait_for([&] {
        const auto settings = stored_value(data(), "tolvex.settings");
        return settings.is_object() && settings["eq"].value("enabled", true) == false;
    }));
    const Levels off = settled_levels();
    click(QPoint(150 + 7, 116 + 38 + 62));
    ASSERT_TRUE(wait_for([&] {
        const auto settings = stored_value(data(), "tolvex.settings");
        return settings.is_object() && settings["eq"]["bands"][4] == -12.0;
    }));
    const Levels moved = settled_levels();
    EXPECT_LT(std::abs(moved.low - off.low), 0.5);
    EXPECT_LT(std::abs(moved.middle - off.middle), 0.5);
    EXPECT_LT(std::abs(moved.high - off.high), 0.5);

    // The main window asked to close goes while the classic window shows, and the program runs on; the
    // skin's close button then brings the modern player back in the main window instead of quitting.
    ASSERT_TRUE(send_close_request(s_x->display(), m_main));
    ASSERT_TRUE(wait_for([&] { return !s_x->is_viewable(m_main); }, 10s));
    EXPECT_NE(m_apps.process_id(), 0);
    click(QPoint(264 + 4, 3 + 4));
    EXPECT_TRUE(wait_for([&] { return s_x->windows_named(EQ_WINDOW_NAME).empty(); }, 10s));
    EXPECT_TRUE(wait_for([&] { return s_x->is_viewable(m_main); }, 10s)) << m_apps.output();
    EXPECT_TRUE(wait_for([&] {
        const auto settings = stored_value(data(), "tolvex.settings");
        return settings.is_object() && settings.value("player_mode", "") == "modern";
    }));
    EXPECT_NE(m_apps.process_id(), 0) << m_apps.output();
    EXPECT_EQ(m_apps.count_in_output("quitting"), 0u) << m_apps.output();
    EXPECT_EQ(m_apps.stop(20s), 0) << m_apps.output();
}

}  // namespace
}  // namespace tolvex::testing
