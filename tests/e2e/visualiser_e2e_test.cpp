// The visualiser of the real program under Xvfb hears the native engine: a queued 80 Hz tone plays into
// SDL's disk driver, and in a grab of the window the lowest bars stand tall while it plays and are back
// at their 2 px minimum once it is paused. Positions are those of the main window at its default
// 1200 x 800 size: the sidebar's Visualizer entry, the player bar's play button, and the stage's first
// bars (the stage starts 268 px from the left and 132 px from the top; its baseline is at 0.66 of its
// 548 px height). Each step waits for what it causes (the shell's route line, the sound file, a grab).
// A radio station served from loopback is a source the program cannot hear: its bars are synthesised,
// so bands far above the station's tone stand up too, and the chip says so (read by OCR from a grab).
// A float WAV with NaN and infinite samples among a tone plays: the bars still rise, every sample that
// reaches the audio device is finite, and the program ends cleanly.

#include "audio/audio_fixtures.h"
#include "e2e/app_process.h"
#include "e2e/capturing_test.h"
#include "e2e/loopback_station.h"
#include "e2e/screen_text.h"
#include "e2e/x_session.h"
#include "support/temp_folder.h"

#include <QImage>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>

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
// The status chip, 14 px inside the stage's top right corner (the stage ends 32 px from the right).
constexpr QRect STATUS_CHIP(668, 136, 500, 48);

class VisualiserEndToEnd : public CapturingEndToEndTest {
protected:
    fs::path tone() const { return m_root.path() / "tone.wav"; }

    bool make_tone() { return make_sine_file(tone(), 80, 60); }

    // A mono 32-bit float WAV of an 80 Hz tone in which every 97th sample is NaN and every 131st is
    // infinite, alternately positive and negative.
    void make_broken_float_tone() {
        constexpr std::uint32_t RATE = 44'100;
        std::vector<float> samples = audio::testing::sine(80, RATE, RATE * 30, 0.5);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (i % 97 == 0)
                samples[i] = std::numeric_limits<float>::quiet_NaN();
            else if (i % 131 == 0)
                samples[i] = (i / 131) % 2 == 0 ? std::numeric_limits<float>::infinity()
                                                : -std::numeric_limits<float>::infinity();
        }
        const auto bytes = static_cast<std::uint32_t>(samples.size() * sizeof(float));
        std::ofstream out(tone(), std::ios::binary);
        const auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        const auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        put32(36 + bytes);
        out.write("WAVEfmt ", 8);
        put32(16);
        put16(3);  // IEEE float
        put16(1);
        put32(RATE);
        put32(RATE * 4);
        put16(4);
        put16(32);
        out.write("data", 4);
        put32(bytes);
        out.write(reinterpret_cast<const char*>(samples.data()), bytes);
    }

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
        const QImage image = grab_window(*s_x, m_window, m_root.path());
        return image.isNull() ? QColor(Qt::black) : image.pixelColor(at);
    }
    // What the status chip says now.
    std::string chip_text() { return text_in(grab_window(*s_x, m_window, m_root.path()), STATUS_CHIP, m_root.path()); }
};

TEST_F(VisualiserEndToEnd, bars_stand_tall_while_a_tone_plays_and_fall_to_their_minimum_when_paused) {
    ASSERT_TRUE(make_tone()) << "ffmpeg could not make the tone";
    write_storage();
    ASSERT_NO_FATAL_FAILURE(start_capturing());
    click(VISUALIZER_ENTRY);
    ASSERT_TRUE(m_apps.wait_for_output("route: Video")) << m_apps.output();
    click(PLAY_BUTTON);
    ASSERT_TRUE(wait_for([&] { return captured_sound(); }, 20s)) << "no sound reached the audio device";
    EXPECT_TRUE(wait_for([&] { return grabbed(HIGH_IN_FIRST_BAR).lightness() > 90; }, 20s))
        << "the first bar did not rise: " << grabbed(HIGH_IN_FIRST_BAR).name().toStdString();
    std::string chip;
    EXPECT_TRUE(wait_for([&] { return (chip = chip_text()).find("Live audio") != std::string::npos; }, 20s))
        << "the chip reads: " << chip;
    click(PLAY_BUTTON);
    EXPECT_TRUE(wait_for([&] { return grabbed(HIGH_IN_FIRST_BAR).lightness() < 40; }, 20s))
        << "the first bar did not fall: " << grabbed(HIGH_IN_FIRST_BAR).name().toStdString();
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
}

TEST_F(VisualiserEndToEnd, a_float_file_with_nan_and_infinite_samples_plays_finite_sound_and_bars) {
    make_broken_float_tone();
    write_storage();
    ASSERT_NO_FATAL_FAILURE(start_capturing());
    click(VISUALIZER_ENTRY);
    ASSERT_TRUE(m_apps.wait_for_output("route: Video")) << m_apps.output();
    click(PLAY_BUTTON);
    ASSERT_TRUE(wait_for([&] { return captured_sound(); }, 20s)) << "no sound reached the audio device";
    EXPECT_TRUE(wait_for([&] { return grabbed(HIGH_IN_FIRST_BAR).lightness() > 90; }, 20s))
        << "the first bar did not rise: " << grabbed(HIGH_IN_FIRST_BAR).name().toStdString();
    click(PLAY_BUTTON);
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
    const std::vector<float> heard = audio::testing::read_f32_file(capture());
    ASSERT_FALSE(heard.empty());
    const auto broken = std::count_if(heard.begin(), heard.end(), [](float v) { return !std::isfinite(v); });
    EXPECT_EQ(broken, 0) << "of " << heard.size() << " samples";
    EXPECT_GT(audio::testing::rms(heard), 0.05) << "the tone itself was not heard";
}

TEST_F(VisualiserEndToEnd, a_radio_station_from_loopback_draws_the_stand_in_feed) {
    const LoopbackStation station(m_root.path() / "served", 80, 60);
    ASSERT_TRUE(station.is_serving());
    write_queued_track(m_root.path() / "data", station.track("Loopback FM"));
    ASSERT_NO_FATAL_FAILURE(start_capturing());
    click(VISUALIZER_ENTRY);
    ASSERT_TRUE(m_apps.wait_for_output("route: Video")) << m_apps.output();
    click(PLAY_BUTTON);
    EXPECT_TRUE(wait_for([&] { return grabbed(HIGH_BAND).lightness() > 90; }, 30s))
        << "bar 40 did not rise: " << grabbed(HIGH_BAND).name().toStdString() << "\n"
        << m_apps.output();
    std::string chip;
    EXPECT_TRUE(wait_for([&] { return (chip = chip_text()).find("Approximate") != std::string::npos; }, 20s))
        << "the chip reads: " << chip;
    EXPECT_EQ(m_apps.stop(15s), 0) << m_apps.output();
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
