// Two radio stations one after the other in the real program under Xvfb, heard through SDL's disk
// driver, which opens one output device only: a 440 Hz station plays, the next-track shortcut plays a
// 660 Hz one, and the previous-track shortcut the first again. Each change must wait for the stream
// before it to close its device; the capture file starts again at each open, so its newest half second
// is the station playing now.

#include "audio/audio_fixtures.h"
#include "e2e/capturing_test.h"
#include "e2e/loopback_station.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace tolvex::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tolvex::audio::testing;

constexpr QPoint PLAY_BUTTON(722, 745);
constexpr double RATE = 44'100.0;
constexpr std::size_t FRAME_BYTES = 8;  // f32 stereo
constexpr std::size_t TAIL_FRAMES = 22'050;

class StationChange : public CapturingEndToEndTest {
protected:
    // The frequency of the newest half second of the capture; 0 while it holds less.
    double playing_frequency() const {
        std::error_code error;
        const auto size = fs::file_size(capture(), error);
        if (error || size / FRAME_BYTES < TAIL_FRAMES * 2)
            return 0.0;
        const std::vector<float> left = channel_of(read_f32_file(capture()), 0);
        if (left.size() < TAIL_FRAMES)
            return 0.0;
        const std::vector<float> tail(left.end() - static_cast<std::ptrdiff_t>(TAIL_FRAMES), left.end());
        return rms(tail) > 0.05 ? peak_frequency(tail, RATE) : 0.0;
    }
    bool hears(double hertz) {
        return wait_for([&] { return std::abs(playing_frequency() - hertz) < 15.0; }, 30s);
    }
    void key(const std::string& chord) { ASSERT_EQ(s_x->xdotool({"key", "--clearmodifiers", chord}).exit_code, 0); }
};

TEST_F(StationChange, each_station_is_heard_after_the_one_before) {
    const LoopbackStation low(m_root.path() / "low", 440, 60);
    const LoopbackStation high(m_root.path() / "high", 660, 60);
    ASSERT_TRUE(low.is_serving() && high.is_serving());
    nlohmann::json second = high.track("Loopback 660");
    second["id"] = "station-660";
    const nlohmann::json queue = nlohmann::json::array({nlohmann::json::array({low.track("Loopback 440"), second}), 0});
    fs::create_directories(m_root.path() / "data");
    std::ofstream(m_root.path() / "data" / "storage.json")
        << nlohmann::json{{"tolvex.player.queue", queue.dump()}}.dump();
    ASSERT_NO_FATAL_FAILURE(start_capturing());

    const auto placed = s_x->geometry(m_window);
    const QPoint play = placed ? placed->topLeft() + PLAY_BUTTON : PLAY_BUTTON;
    ASSERT_EQ(s_x->xdotool({"mousemove", std::to_string(play.x()), std::to_string(play.y()), "click", "1"}).exit_code,
              0);
    ASSERT_TRUE(hears(440)) << m_apps.output();
    key("ctrl+Right");
    EXPECT_TRUE(hears(660)) << m_apps.output();
    key("ctrl+Left");
    EXPECT_TRUE(hears(440)) << m_apps.output();
    EXPECT_EQ(m_apps.output().find("Playback failed"), std::string::npos) << m_apps.output();
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
}

}  // namespace
}  // namespace tolvex::testing
